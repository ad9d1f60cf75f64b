#pragma once

#include "Models/Types.h"

#include <QString>
#include <QtGlobal>

#include <stdexcept>

// A CSV text with a line of more sets than a score holds: the whole text is refused, as no
// marker may come out cut short. The text names the line and is shown to the user.
class CSVSetCountError : public std::runtime_error {
public:
    explicit CSVSetCountError(qint64 lineNumber)
        : std::runtime_error(
            QStringLiteral("Line %1 has more than %2 sets.").arg(lineNumber).arg(kMaxSets).toStdString())
        , m_lineNumber(lineNumber)
    {
    }

    // One-based, a carriage return and line feed pair ending one line.
    qint64 lineNumber() const { return m_lineNumber; }

private:
    qint64 m_lineNumber;
};
