// A CSV import whose data lines give no marker reaches the crash-collection service as a
// CSVParseError; any other import reports nothing.
#include "LoopbackReceiver.h"

#include "Models/CSVParser.h"
#include "Platform/MemorySettings.h"
#include "Utils/CrashReporting/CrashReporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One import case: the CSV text and, if a report is due, the exception value that it must carry;
// `nullopt` means no request may arrive.
struct ReportCase {
    const char* name;
    QString text;
    std::optional<QString> reported;
};

TEST(CSVImportReport, OnlyWhenDataLinesGaveNoMarker)
{
    // The reporter is set up once per process, so this one test holds every case.
    LoopbackReceiver receiver;
    QTemporaryDir dataDir;
    auto settings = std::make_shared<MemorySettings>();
    settings->setValue(QStringLiteral("crashReportingEnabled"), true);
    Settings::install(settings);
    // The reporter's address points at the loopback receiver's port, so reports land there, and
    // its data is kept under the temporary folder.
    CrashReporter::shared().setup(
        QStringLiteral("http://testkey@127.0.0.1:%1/42").arg(receiver.port()), dataDir.filePath("Tallyvantage"));

    const std::vector<ReportCase> cases = {
        { "header and three unreadable lines", "startTime,label\nx,a,1,0,0,0,0\n1,b,9,0,0,0,0\n1,c,1,0,0",
            QStringLiteral("CSV contained 3 lines but no valid markers were parsed.") },
        { "only comments and blanks", "# markers\n\n   \n#1,a,1,0,0,0,0", std::nullopt },
        { "empty", "", std::nullopt },
        { "one good line among bad ones", "x\n1,a,1,0,0,0,0\ny", std::nullopt },
        { "byte-order mark and header only", QChar(0xFEFF) + QStringLiteral("startTime,label"), std::nullopt },
    };
    // This is a running total, because the receiver keeps every request across cases. After the
    // first case it is 1, and the four later cases must leave it at 1.
    std::size_t expected = 0;
    for (const ReportCase& c : cases) {
        CSVParser::parseMarkers(c.text);
        // Waiting for idle first makes sure that any report the parse queued has been sent before
        // the requests are counted.
        ASSERT_TRUE(CrashReporter::shared().waitUntilIdle(kHang)) << c.name;
        if (c.reported)
            ++expected;
        ASSERT_TRUE(receiver.waitForRequests(expected)) << c.name;
        // An exact count, taken after the wait, catches an extra request from a case that should
        // report nothing.
        ASSERT_EQ(receiver.requests().size(), expected) << c.name;
        if (!c.reported)
            continue;
        // The request body is read as three newline-separated lines; the third holds the event as
        // JSON.
        const QList<QByteArray> lines = receiver.requests().back().body.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 3) << c.name;
        const QJsonObject event = QJsonDocument::fromJson(lines[2]).object();
        const QJsonObject exception = event["exception"]["values"][0].toObject();
        EXPECT_EQ(event["level"].toString(), "error") << c.name;
        EXPECT_EQ(exception["type"].toString(), "CSVParseError") << c.name;
        EXPECT_EQ(exception["value"].toString(), *c.reported) << c.name;
        // The tags must equal exactly this one entry, with nothing else added.
        EXPECT_EQ(event["tags"].toObject(), (QJsonObject { { "step", "csv_import" } })) << c.name;
    }
}

} // namespace
