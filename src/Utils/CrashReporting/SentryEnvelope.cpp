/*
 * Turns one error into the Sentry event JSON and into the bytes and headers of the request that
 * carries it. `buildEvent` reverses the frames, strips each frame's folders, copies the tags and
 * adds the OS and app contexts taken from `AppVersion::current` unless the caller passes its own.
 * `body` writes the compact event behind two hand-built header lines. `headers` adds the content
 * type and the key authentication. A caller builds the event first, then hands the same
 * `SentryDSN` to both `body` and `headers`, so the DSN in the envelope matches the key in the
 * header.
 */
#include "Utils/CrashReporting/SentryEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

namespace SentryEnvelope {

namespace {

// Blank or empty input gives "0", so a build without a version still has a usable release: " 1.2 "
// gives "1.2", "" gives "0".
QString orZero(const char* text)
{
    const QString s = QString::fromUtf8(text).trimmed();
    return s.isEmpty() ? QStringLiteral("0") : s;
}

// A JSON string literal, quotes included, escaped as the JSON writer escapes.
QByteArray jsonString(const QString& text)
{
    // A one-element array serialises compactly as ["…"], and cutting its first and last byte
    // leaves the quoted, escaped string: a"b becomes ["a\"b"], which becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Only the first letter is raised ("linux" gives "Linux"); an empty kernel type stays empty.
QString osName()
{
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

} // namespace

// Version and build fall back to "0" when either macro is undefined, and also when a defined macro
// is blank.
AppVersion AppVersion::current()
{
#if defined(TALLYVANTAGE_VERSION) && defined(TALLYVANTAGE_BUILD)
    return { orZero(TALLYVANTAGE_VERSION), orZero(TALLYVANTAGE_BUILD) };
#else
    return { orZero(""), orZero("") };
#endif
}

// Converting to UTC first keeps the literal Z true; the format drops milliseconds.
QString isoTimestamp(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString frameWithoutFolders(const QString& line)
{
    // Symbols come mangled, without brackets or slashes: the file ends at the last "("
    // before the address.
    const qsizetype address = line.lastIndexOf(QLatin1String(" ["));
    // The "(" is searched only before the address, so a parenthesis inside the address part is
    // ignored.
    const qsizetype symbol
        = address > 0 ? line.lastIndexOf(QLatin1Char('('), address) : line.lastIndexOf(QLatin1Char('('));
    const qsizetype fileEnd = symbol >= 0 ? symbol : (address >= 0 ? address : line.size());
    // An empty line, or one that starts with "(" or " [", has no file part and is returned as it
    // stands.
    if (fileEnd <= 0)
        return line;
    // The search starts before `fileEnd`, so slashes in the symbol or the address are never taken
    // for folders; "/a/b/App(f+0x1) [0x9]" gives "App(f+0x1) [0x9]".
    const qsizetype folderEnd = line.lastIndexOf(QLatin1Char('/'), fileEnd - 1);
    return folderEnd < 0 ? line : line.mid(folderEnd + 1);
}

QJsonObject buildEvent(const QString& level, const QString& type, const QString& value, const QStringList& frames,
    const QMap<QString, QString>& tags, const AppVersion& app, const QDateTime& now, const QUuid& eventId)
{
    // Walking `frames` backwards puts its last, outermost entry first.
    QJsonArray frameObjects;
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        frameObjects.append(QJsonObject { { QStringLiteral("function"), frameWithoutFolders(*it) } });

    // The tags are copied in the QMap's key order, and each key appears once.
    QJsonObject tagObject;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        tagObject.insert(it.key(), it.value());

    const QJsonObject exception {
        { QStringLiteral("type"), type },
        { QStringLiteral("value"), value },
        { QStringLiteral("stacktrace"), QJsonObject { { QStringLiteral("frames"), frameObjects } } },
    };
    const QJsonObject contexts {
        { QStringLiteral("os"),
            QJsonObject {
                { QStringLiteral("name"), osName() },
                { QStringLiteral("version"), QSysInfo::prettyProductName() },
            } },
        { QStringLiteral("app"),
            QJsonObject {
                { QStringLiteral("app_version"), app.version },
                { QStringLiteral("app_build"), app.build },
            } },
    };
    // Id128 yields 32 hex digits without braces or hyphens. The two-argument `arg` fills %1 and %2
    // in one pass, so a "%" inside the version is never substituted again.
    return QJsonObject {
        { QStringLiteral("event_id"), eventId.toString(QUuid::Id128).toLower() },
        { QStringLiteral("timestamp"), isoTimestamp(now) },
        { QStringLiteral("platform"), QStringLiteral("native") },
        { QStringLiteral("level"), level },
        { QStringLiteral("release"), QStringLiteral("Tallyvantage@%1+%2").arg(app.version, app.build) },
        { QStringLiteral("environment"), QStringLiteral("production") },
        { QStringLiteral("exception"), QJsonObject { { QStringLiteral("values"), QJsonArray { exception } } } },
        { QStringLiteral("contexts"), contexts },
        { QStringLiteral("tags"), tagObject },
    };
}

QByteArray body(const QJsonObject& event, const SentryDSN& dsn, const QDateTime& sentAt)
{
    // The two header lines keep their members in the protocol's order, so they are
    // written by hand rather than by the JSON writer, which sorts keys.
    const QByteArray eventJson = QJsonDocument(event).toJson(QJsonDocument::Compact);
    QByteArray out;
    // A line break separates each header line from the next part of the envelope.
    out += "{\"dsn\":" + jsonString(dsn.rawDSN) + ",\"sent_at\":" + jsonString(isoTimestamp(sentAt)) + "}\n";
    // The length counts the bytes of the UTF-8 JSON, not its characters: "é" adds 2.
    out += "{\"type\":\"event\",\"length\":" + QByteArray::number(eventJson.size()) + "}\n";
    out += eventJson + '\n';
    return out;
}

QList<QByteArray> headers(const SentryDSN& dsn)
{
    // The key is pasted verbatim; `SentryDSN::parse` has already limited it to characters that
    // cannot break the header line.
    return {
        QByteArrayLiteral("Content-Type: application/x-sentry-envelope"),
        "X-Sentry-Auth: Sentry sentry_version=7, sentry_key=" + dsn.publicKey.toUtf8()
            + ", sentry_client=tallyvantage/1.0",
    };
}

} // namespace SentryEnvelope
