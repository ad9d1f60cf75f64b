#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The record a crash leaves behind for the next start ("pending_crash.json"). An uncaught
// exception writes timestamp (ISO 8601 UTC), exceptionName, exceptionReason (only when the
// exception has one) and callStack (innermost call first); a fatal signal writes only
// {"timestamp":"<seconds since the epoch>","signal":<number>} and a line feed.
struct PendingCrashReport {
    QString timestamp;
    std::optional<QString> exceptionName;
    std::optional<QString> exceptionReason;
    std::optional<QStringList> callStack;
    std::optional<qint32> signal;

    // Compact JSON; absent fields are left out.
    QByteArray encode() const;
    // None for anything that is not such a record: no "timestamp" string, a field of the
    // wrong type, a partial or empty file. Unknown keys are ignored.
    static std::optional<PendingCrashReport> decode(const QByteArray& bytes);

    bool operator==(const PendingCrashReport&) const = default;
};
