#pragma once

#include "Platform/Media/MediaInfo.h"

#include <QString>

#include <functional>
#include <optional>

class MediaInput;

// Reads what a media file holds without decoding it. Throws MediaError.
namespace MediaProbe {

MediaInfo probe(const QString& path);
MediaInfo describe(const MediaInput& input);

// The file's length found by reading every packet to the end, for a file whose header
// does not say (a Matroska file written to a pipe); none when no packet has a time or
// `cancelled` answered true. Reads without decoding.
std::optional<double> readDuration(const QString& path, const std::function<bool()>& cancelled = {});

} // namespace MediaProbe
