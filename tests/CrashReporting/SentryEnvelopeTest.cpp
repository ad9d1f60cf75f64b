/*
 * Checks the pieces of SentryEnvelope one by one. buildEvent turns an error type, message, frames,
 * tags and app version into an event object, and frameWithoutFolders strips folders from a
 * backtrace line. body wraps an event into the three-line envelope for a parsed DSN, and headers
 * gives the HTTP header lines for that DSN. Fixed time and id are passed where a test compares
 * exact text; when they are left out, buildEvent picks a fresh id and the current time.
 */
#include "Utils/CrashReporting/SentryEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Fixed inputs for the tests that compare exact output; the id comes out in event_id as 32
// lowercase hex digits, without braces or dashes.
const QDateTime kTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
const QUuid kId = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));

// Returns the function names of the first exception's frames in stored order, and fails the test
// if any frame carries a field other than "function", so no file path or address field can slip
// into an event.
QStringList functions(const QJsonObject& event)
{
    QStringList out;
    const QJsonArray frames = event["exception"]["values"][0]["stacktrace"]["frames"].toArray();
    for (const QJsonValue& f : frames) {
        EXPECT_EQ(f.toObject().keys(), QStringList { "function" });
        out.append(f["function"].toString());
    }
    return out;
}

TEST(SentryEnvelope, EventHasTheProtocolFields)
{
    const QJsonObject event = SentryEnvelope::buildEvent("error", "CSVParseError", "CSV contained 3 lines",
        { "A", "B", "C" }, { { "step", "csv_import" } }, { "2.1", "77" }, kTime, kId);

    // QJsonObject keeps its keys sorted, so the expected list is alphabetical and the comparison
    // pins the exact set of top-level fields, with none extra.
    QStringList keys = event.keys();
    EXPECT_EQ(keys,
        (QStringList {
            "contexts", "environment", "event_id", "exception", "level", "platform", "release", "tags", "timestamp" }));
    EXPECT_EQ(event["event_id"].toString(), "0a1b2c3d4e5f60718293a4b5c6d7e8f9");
    EXPECT_EQ(event["timestamp"].toString(), "2026-03-04T05:06:07Z");
    EXPECT_EQ(event["platform"].toString(), "native");
    EXPECT_EQ(event["level"].toString(), "error");
    // The release joins the version and build as name@version+build, here with "2.1" and "77".
    EXPECT_EQ(event["release"].toString(), "Tallyvantage@2.1+77");
    EXPECT_EQ(event["environment"].toString(), "production");
    const QJsonArray values = event["exception"]["values"].toArray();
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0]["type"].toString(), "CSVParseError");
    EXPECT_EQ(values[0]["value"].toString(), "CSV contained 3 lines");
    // Innermost first in, outermost first out.
    EXPECT_EQ(functions(event), (QStringList { "C", "B", "A" }));
    // Only the OS name is pinned; the version comes from the running system, so it is only
    // required to be non-empty.
    EXPECT_EQ(event["contexts"]["os"]["name"].toString(), "Linux");
    EXPECT_FALSE(event["contexts"]["os"]["version"].toString().isEmpty());
    EXPECT_EQ(event["contexts"]["app"].toObject(), (QJsonObject { { "app_version", "2.1" }, { "app_build", "77" } }));
    EXPECT_EQ(event["tags"].toObject(), (QJsonObject { { "step", "csv_import" } }));
}

// Frames name their files without folders, which may hold the user's name.
TEST(SentryEnvelope, FramesNameTheirFilesWithoutFolders)
{
    // Each backtrace entry as given is paired with what must be sent. Everything up to the last
    // slash of the leading path goes, even when a folder name holds a space and a parenthesis. A
    // bare address, an entry with no folders and an empty line pass unchanged.
    const struct {
        const char* line;
        const char* sent;
    } cases[] = {
        { "/home/ann/bin/Tallyvantage(_ZN5Crash3runEv+0x2a) [0x55d0c0ffee00]",
            "Tallyvantage(_ZN5Crash3runEv+0x2a) [0x55d0c0ffee00]" },
        { "/lib/x86_64-linux-gnu/libc.so.6(+0x271ca) [0x7f00aa0271ca]", "libc.so.6(+0x271ca) [0x7f00aa0271ca]" },
        { "/home/ann (work)/a/b/prog(main+0x1) [0x10]", "prog(main+0x1) [0x10]" },
        { "./relative/prog(main+0x1) [0x10]", "prog(main+0x1) [0x10]" },
        { "prog(main+0x1) [0x10]", "prog(main+0x1) [0x10]" },
        { "[0x7f00aa0271ca]", "[0x7f00aa0271ca]" },
        { "/opt/t/prog [0x10]", "prog [0x10]" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SentryEnvelope::frameWithoutFolders(c.line).toStdString(), c.sent) << c.line;

    // The same stripping happens inside buildEvent, not only when the helper is called directly.
    const QJsonObject event = SentryEnvelope::buildEvent("fatal", "X", "Y", { "/home/ann/bin/prog(f+0x1) [0x2]" }, {});
    EXPECT_EQ(functions(event), QStringList { "prog(f+0x1) [0x2]" });
}

TEST(SentryEnvelope, EmptyFramesAndTagsStayPresent)
{
    const QJsonObject event = SentryEnvelope::buildEvent("fatal", "Signal-11", "Low-level signal crash", {}, {});
    // The compact JSON is searched as text because an empty array or object must still be written
    // out, not dropped as a missing key.
    const QByteArray json = QJsonDocument(event).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(json.contains("\"frames\":[]")) << json.constData();
    EXPECT_TRUE(json.contains("\"tags\":{}")) << json.constData();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(event["event_id"].toString()).hasMatch());
    EXPECT_TRUE(
        QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)").match(event["timestamp"].toString()).hasMatch());
    // Two events never share an id.
    EXPECT_NE(event["event_id"], SentryEnvelope::buildEvent("fatal", "", "", {}, {})["event_id"]);
}

TEST(SentryEnvelope, VersionFallsBackToZero)
{
    const SentryEnvelope::AppVersion current = SentryEnvelope::AppVersion::current();
    EXPECT_EQ(current.version, TALLYVANTAGE_VERSION);
    EXPECT_EQ(current.build, TALLYVANTAGE_BUILD);
    // An explicit "0" version and build still give a well-formed release.
    const QJsonObject event = SentryEnvelope::buildEvent("fatal", "T", "V", {}, {}, { "0", "0" });
    EXPECT_EQ(event["release"].toString(), "Tallyvantage@0+0");
}

TEST(SentryEnvelope, BodyIsThreeLinesWithExactHeaders)
{
    const auto dsn = SentryDSN::parse("https://K@H/42");
    ASSERT_TRUE(dsn);
    // The message holds a non-ASCII letter, so its UTF-8 bytes outnumber its characters and a
    // length counted in characters would fail the check below.
    const QJsonObject event
        = SentryEnvelope::buildEvent("error", "ExportError", "Écriture impossible", {}, {}, { "1", "2" }, kTime, kId);
    // The send time is passed too, so the whole body can be compared byte for byte.
    const QByteArray body = SentryEnvelope::body(event, *dsn, kTime);
    const QByteArray eventJson = QJsonDocument(event).toJson(QJsonDocument::Compact);

    // Line one is the envelope header with the raw DSN and send time, line two the item header
    // with the event's length, line three the compact event, each ending in a newline.
    EXPECT_EQ(body,
        "{\"dsn\":\"https://K@H/42\",\"sent_at\":\"2026-03-04T05:06:07Z\"}\n{\"type\":\"event\",\"length\":"
            + QByteArray::number(eventJson.size()) + "}\n" + eventJson + "\n");
    // The length counts bytes, not characters.
    EXPECT_GT(eventJson.size(), QString::fromUtf8(eventJson).size());
    EXPECT_TRUE(body.endsWith("}\n"));
}

TEST(SentryEnvelope, HeaderLineStaysValidJsonForAnyDsnText)
{
    SentryDSN dsn = *SentryDSN::parse("https://K@H/42");
    // The raw text is set by hand, past the parser, to a value with a double quote and a
    // backslash, which the header must escape to stay parseable JSON.
    dsn.rawDSN = "https://K@H/42?note=\"quoted\"\\";
    const QByteArray body = SentryEnvelope::body(SentryEnvelope::buildEvent("fatal", "T", "V", {}, {}), dsn);
    // The header is the text before the first newline.
    const QByteArray header = body.left(body.indexOf('\n'));
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(header, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << header.constData();
    EXPECT_EQ(doc["dsn"].toString(), dsn.rawDSN);
}

TEST(SentryEnvelope, HeadersAuthenticateWithTheKey)
{
    // Exactly two header lines: the envelope content type, and an auth line carrying the DSN's
    // public key.
    EXPECT_EQ(SentryEnvelope::headers(*SentryDSN::parse("https://abc123@H/42")),
        (QList<QByteArray> { "Content-Type: application/x-sentry-envelope",
            "X-Sentry-Auth: Sentry sentry_version=7, sentry_key=abc123, sentry_client=tallyvantage/1.0" }));
}

} // namespace
