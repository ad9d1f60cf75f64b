#pragma once

#include "Models/Types.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// Reads a CSV file of markers on a worker thread, so that a large or slow file never holds
// up the window. The file must be a regular file (read as a UserFile: a pipe or a device is
// refused at once) of at most 16 MiB of valid UTF-8 text; anything else is refused with a
// description of why, and so is a file with a line of more sets than a score holds. Only
// the latest request's result is delivered.
class CSVImport final : public QObject {
    Q_OBJECT

public:
    // Ten thousand markers take about half a megabyte. A line of millions of set columns
    // (some 11 MB) is still read: the parser refuses it.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // The markers of the file's valid lines (sorted by start time), or why it was unreadable.
    struct Result {
        std::vector<Marker> markers;
        std::optional<QString> readError;
    };

    explicit CSVImport(QObject* parent = nullptr);

    // Reads, decodes and parses the file; blocks, so callers on the main thread use start().
    static Result read(const QString& path);

    // Reads the file on a worker; `finished` follows on this object's thread unless another
    // request was started in the meantime.
    void start(const QString& path);
    bool isRunning() const { return m_running; }

signals:
    void finished(const CSVImport::Result& result);

private:
    quint64 m_generation = 0;
    bool m_running = false;
};
