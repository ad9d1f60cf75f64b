#pragma once

#include "Utils/CrashReporting/SentryDSN.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

// Crash and error events in the shape of the published Sentry event protocol, and the
// envelope that carries one event to the service.
namespace SentryEnvelope {

// The application's version and build number as events report them ("0" when unknown).
struct AppVersion {
    QString version;
    QString build;
    // From the build (TALLYVANTAGE_VERSION, TALLYVANTAGE_BUILD).
    static AppVersion current();
};

// "yyyy-MM-ddTHH:mm:ssZ" in UTC with whole seconds.
QString isoTimestamp(const QDateTime& time);

// A call-stack line as it is sent: its file named without the folders, which may hold the
// user's name ("/home/ann/bin/Tallyvantage(main+0x2a) [0x55d0]" gives
// "Tallyvantage(main+0x2a) [0x55d0]"). Lines are "<file>(<symbol>+<offset>) [<address>]",
// or just "[<address>]".
QString frameWithoutFolders(const QString& line);

// The event: event_id (32 lower-case hex digits), timestamp, platform "native", level,
// release "Tallyvantage@<version>+<build>", environment "production", exception (one value
// with type, value and the frames outermost first, as the protocol orders them, each
// without its file's folders), contexts (os name and version, app version and build) and
// tags. `frames` is innermost first.
QJsonObject buildEvent(const QString& level, const QString& type, const QString& value, const QStringList& frames,
    const QMap<QString, QString>& tags, const AppVersion& app = AppVersion::current(),
    const QDateTime& now = QDateTime::currentDateTimeUtc(), const QUuid& eventId = QUuid::createUuid());

// The request body: the envelope header {"dsn":...,"sent_at":...}, the item header
// {"type":"event","length":<bytes of the event>} and the compact event, each followed
// by a line feed.
QByteArray body(
    const QJsonObject& event, const SentryDSN& dsn, const QDateTime& sentAt = QDateTime::currentDateTimeUtc());

// The request's headers: the envelope content type and the authentication with the key.
QList<QByteArray> headers(const SentryDSN& dsn);

} // namespace SentryEnvelope
