/*
 * Converts a PendingCrashReport to and from compact JSON through the Json helpers. encode always
 * writes timestamp and each optional field only when it is set; decode reads the same keys back,
 * and a Json::Error caught while reading becomes an empty result.
 */
#include "Utils/CrashReporting/PendingCrashReport.h"

#include "Platform/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

QByteArray PendingCrashReport::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("timestamp"), timestamp);
    // The lambdas tell putOptional how to turn each held value into JSON.
    const auto text = [](const QString& s) { return QJsonValue(s); };
    Json::putOptional(o, QStringLiteral("exceptionName"), exceptionName, text);
    Json::putOptional(o, QStringLiteral("exceptionReason"), exceptionReason, text);
    Json::putOptional(o, QStringLiteral("callStack"), callStack,
        [](const QStringList& lines) { return QJsonArray::fromStringList(lines); });
    Json::putOptional(o, QStringLiteral("signal"), signal, [](qint32 n) { return QJsonValue(n); });
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<PendingCrashReport> PendingCrashReport::decode(const QByteArray& bytes)
{
    try {
        const Json::Reader doc = Json::Reader::parse(bytes);
        PendingCrashReport r;
        r.timestamp = doc.at(QStringLiteral("timestamp")).toString();
        if (auto v = doc.optional(QStringLiteral("exceptionName")))
            r.exceptionName = v->toString();
        if (auto v = doc.optional(QStringLiteral("exceptionReason")))
            r.exceptionReason = v->toString();
        if (auto v = doc.optional(QStringLiteral("callStack"))) {
            QStringList lines;
            for (const Json::Reader& e : v->elements())
                lines.append(e.toString());
            r.callStack = lines;
        }
        if (auto v = doc.optional(QStringLiteral("signal"))) {
            const qint64 n = v->toInteger();
            // The number is read as 64 bits and range-checked before the narrowing cast, so a
            // value such as 2147483648 is handed to fail instead of wrapping.
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                v->fail(QStringLiteral("signal number %1 is out of range").arg(n));
            r.signal = qint32(n);
        }
        return r;
    } catch (const Json::Error&) {
        return std::nullopt;
    }
}
