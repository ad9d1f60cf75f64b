#pragma once

#include <QImage>
#include <QString>

// Reading the logo the user picked, for its thumbnail. The file is the user's: only a
// regular file is opened, without blocking (a pipe or device gives nothing), at most
// kMaxBytes are read, and the decoder keeps Qt's allocation limit. Any thread.
namespace LogoFile {

inline constexpr qint64 kMaxBytes = 64 << 20;

// The picture at `path`, scaled down (never up) to fit `maxSide` x `maxSide` pixels; null
// when the file cannot be read or is no picture.
QImage readThumbnail(const QString& path, int maxSide);

} // namespace LogoFile
