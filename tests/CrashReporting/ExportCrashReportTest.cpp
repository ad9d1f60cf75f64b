// An export's failures and cancellations reach the crash-collection service with the
// export step named.

#include "LoopbackReceiver.h"

#include "Export/FakeScoreboard.h"
#include "Media/MediaTestSupport.h"

#include "Export/ExportError.h"
#include "Export/ExportManager.h"
#include "Platform/MemorySettings.h"
#include "Utils/CrashReporting/CrashReporter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Arms the process's one crash reporter: it runs in a process of its own.
TEST(ExportCrashReport, EveryFailureIsHandedOverWithTheExportStep)
{
    // The receiver answers 200 by default, so each handed-over error completes right away.
    LoopbackReceiver receiver;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Tallyvantage";
    ASSERT_TRUE(QDir().mkpath(folder));
    auto settings = std::make_shared<MemorySettings>();
    settings->setValue("crashReportingEnabled", true);
    Settings::install(settings);
    CrashReporter& reporter = CrashReporter::shared();
    // Arms the reporter for this whole process, with the temporary folder as its data folder.
    reporter.setup(QStringLiteral("http://testkey@127.0.0.1:%1/42").arg(receiver.port()), folder);

    FakeScoreboard scoreboard;
    // Runs one export from a source file; a token cancelled beforehand makes the export stop with
    // ExportCancelled.
    const auto run = [&](const QString& source, bool cancelled) {
        ExportRequest request;
        request.videoPath = source;
        request.outputPath = dir.filePath("out.mp4");
        request.initialScore = FakeScoreboard::score(0);
        request.scoreboardPosition = { 0.5, 0.5 };
        ExportCancelToken token;
        if (cancelled)
            token.cancel();
        ExportManager().exportVideo(request, scoreboard, token, nullptr);
    };
    // A source that does not exist fails with ExportError, which must also be handed to the
    // reporter.
    EXPECT_THROW(run(dir.filePath("missing.mp4"), false), ExportError);
    const QString clip = MediaTestSupport::makeTestClip(dir.filePath("clip.mp4"), "160x120", 0.4, 25, false);
    EXPECT_THROW(run(clip, true), ExportCancelled);

    // Both envelopes must have arrived and the reporter must be idle before the bodies are read.
    ASSERT_TRUE(receiver.waitForRequests(2));
    ASSERT_TRUE(reporter.waitUntilIdle(kHang));
    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Bodies arrive in the order the failures happened: the export failure first, then the
    // cancellation.
    const QByteArray failure = requests[0].body, cancellation = requests[1].body;
    EXPECT_TRUE(failure.contains("Export failed: Could not create AVAssetReader.")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("ExportError"));
    EXPECT_TRUE(cancellation.contains("ExportCancelled")) << cancellation.toStdString();
    for (const QByteArray& body : { failure, cancellation }) {
        // Each envelope names the export step in its tags.
        EXPECT_TRUE(body.contains("\"step\":\"export\"")) << body.toStdString();
        EXPECT_FALSE(body.contains(dir.path().toUtf8())); // no file paths leave the machine
    }
}

} // namespace
