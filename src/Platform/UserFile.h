#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file the user chose (a CSV of markers, a picture), read whole the way media is opened:
// a regular file only, opened without blocking, at most `maxBytes`. A pipe, a device, a
// folder or a huge file gives a reason at once, never a hang or an exhausted memory. Or a
// file the user saves (a project, a CSV), written whole or not at all. Any thread.
class UserFile {
public:
    // The file's bytes; none when they cannot be read, with `error` saying why (the system's
    // description, or that the path is no regular file or is larger than the cap, in MiB).
    static std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error = nullptr);

    // Writes `bytes` as the file at `path`: into a new file beside it, which then replaces
    // it, so that a file already there stays as it was unless the new one is complete. It
    // keeps the old file's permissions; through a link, the file linked to is replaced.
    // False when that fails, with `error` saying why (the system's description: "No space
    // left on device", "Permission denied", ...).
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

    // The system's description of an error number.
    static QString systemError(int code);
};
