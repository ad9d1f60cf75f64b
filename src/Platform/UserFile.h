#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file the user chose (a CSV of markers, a picture), read whole the way media is opened:
// a regular file only, opened without blocking, at most `maxBytes`. A pipe, a device, a
// folder or a huge file gives a reason at once, never a hang or an exhausted memory. Any
// thread.
class UserFile {
public:
    // The file's bytes; none when they cannot be read, with `error` saying why (the system's
    // description, or that the path is no regular file or is larger than the cap, in MiB).
    static std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error = nullptr);
};
