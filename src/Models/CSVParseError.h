#pragma once

#include <QString>
#include <QtGlobal>

#include <stdexcept>

// A CSV text whose data lines gave not a single marker; handed to the crash reporter.
class CSVParseError : public std::runtime_error {
public:
    explicit CSVParseError(qint64 lineCount)
        : std::runtime_error(
            QStringLiteral("CSV contained %1 lines but no valid markers were parsed.").arg(lineCount).toStdString())
        , m_lineCount(lineCount)
    {
    }

    // The number of candidate lines: not empty, not a comment, not a header.
    qint64 lineCount() const { return m_lineCount; }

private:
    qint64 m_lineCount;
};
