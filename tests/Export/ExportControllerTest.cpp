#include "EventLoop.h"
#include "Export/FakeScoreboard.h"
#include "Export/ScriptedEngine.h"
#include "Media/MediaTestSupport.h"

#include "Export/Sheet/ExportController.h"
#include "Export/ExportError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Phase = ExportSheetModel::Phase;

ExportRequest request(const QString& output)
{
    ExportRequest r;
    r.outputPath = output;
    return r;
}

// The owner of export threads has seen every one end (and so every partial file removed).
bool allExportsEnded()
{
    return waitFor([] { return ExportJob::running() == 0; });
}

TEST(ExportController, SuccessShowsTheFileActuallyWritten)
{
    ScriptedEngine script;
    ExportController controller(script.engine());
    ExportSheetModel& model = controller.model();
    std::vector<Phase> phases;
    QObject::connect(&model, &ExportSheetModel::phaseChanged, [&] { phases.push_back(model.phase()); });

    controller.start(request(QStringLiteral("/videos/scoreboard.mp4")));
    EXPECT_EQ(model.phase(), Phase::running);
    EXPECT_EQ(model.outputURL(), QStringLiteral("/videos/scoreboard.mp4"));
    EXPECT_EQ(model.progress(), 0.0);
    ASSERT_TRUE(waitFor([&] { return model.progress() == 0.25; }));

    script.end(0, [] { return QStringLiteral("/videos/scoreboard_2.mp4"); });
    ASSERT_TRUE(waitFor([&] { return model.phase() == Phase::done; }));
    EXPECT_EQ(model.progress(), 0.9); // every progress value arrives before the outcome
    EXPECT_EQ(model.outputURL(), QStringLiteral("/videos/scoreboard_2.mp4"));
    EXPECT_FALSE(model.errorMsg());
    EXPECT_EQ(phases, (std::vector<Phase> { Phase::running, Phase::done }));
    EXPECT_EQ(controller.unfinishedJobs(), 0u);
}

// Whatever goes wrong, the sheet reads an "Export failed" text (or the engine's own), never
// a raw exception text, and the program goes on.
TEST(ExportController, AnyFailureReachesTheModelAsItsText)
{
    const std::pair<ScriptedEngine::Ending, const char*> failures[] = {
        { []() -> QString { throw ExportError::exportFailed(QStringLiteral("Cannot add video input.")); },
            "Export failed: Cannot add video input." },
        { []() -> QString { throw ExportError::noVideoTrack(); }, "The video file has no video track." },
        { []() -> QString { throw std::bad_alloc(); }, "Export failed: Not enough memory." },
        { []() -> QString { throw std::runtime_error("basic_string::_M_create"); },
            "Export failed: Unexpected error." },
        { []() -> QString { throw 42; }, "Export failed: Unexpected error." },
    };
    for (const auto& [ending, text] : failures) {
        ScriptedEngine script;
        ExportController controller(script.engine());
        controller.start(request(QStringLiteral("/videos/out.mp4")));
        script.end(0, ending);
        ASSERT_TRUE(waitFor([&] { return controller.model().phase() == Phase::error; })) << text;
        EXPECT_EQ(controller.model().errorMsg(), QString::fromUtf8(text));

        controller.retry();
        EXPECT_EQ(controller.model().phase(), Phase::idle);
        EXPECT_EQ(controller.model().errorMsg(), QString::fromUtf8(text)); // kept for the next error screen
    }
}

TEST(ExportController, CancelEndsOnTheSettingsScreen)
{
    ScriptedEngine script;
    ExportController controller(script.engine());
    ExportSheetModel& model = controller.model();
    controller.start(request(QStringLiteral("/videos/out.mp4")));
    ASSERT_TRUE(waitFor([&] { return model.progress() == 0.25; }));

    controller.cancel();
    EXPECT_EQ(model.phase(), Phase::idle);
    EXPECT_EQ(model.progress(), 0.0);
    ASSERT_TRUE(waitFor([&] { return controller.unfinishedJobs() == 0; }));
    EXPECT_EQ(model.phase(), Phase::idle); // the cancelled outcome shows no error screen
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_FALSE(model.errorMsg());
}

// After Cancel and a new start, the first export's late progress and result must not
// change the sheet of the second.
TEST(ExportController, AnOlderJobsLateHandBacksAreIgnored)
{
    ScriptedEngine script;
    script.ignoreCancel(0);
    ExportController controller(script.engine());
    ExportSheetModel& model = controller.model();
    controller.start(request(QStringLiteral("/videos/first.mp4")));
    const auto first = controller.currentJob();
    ASSERT_TRUE(waitFor([&] { return model.progress() == 0.25; }));
    controller.cancel();
    controller.start(request(QStringLiteral("/videos/second.mp4")));
    EXPECT_NE(controller.currentJob(), first);
    ASSERT_TRUE(waitFor([&] { return model.progress() == 0.25; }));

    script.end(0, [] { return QStringLiteral("/videos/first.mp4"); }); // reports 0.9, then ends cancelled
    // The count drops with the first job's last hand-back, which comes after its progress.
    ASSERT_TRUE(waitFor([&] { return controller.unfinishedJobs() == 1; }));
    EXPECT_EQ(model.phase(), Phase::running);
    EXPECT_EQ(model.progress(), 0.25);
    EXPECT_EQ(model.outputURL(), QStringLiteral("/videos/second.mp4"));

    script.end(1, []() -> QString { throw ExportError::exportFailed(QStringLiteral("Append failed: x")); });
    ASSERT_TRUE(waitFor([&] { return model.phase() == Phase::error; }));
    EXPECT_EQ(model.errorMsg(), QStringLiteral("Export failed: Append failed: x"));
}

// Cancel comes too late once the export has claimed its finished file: the running screen
// stays, and the done screen then shows the file, rather than the settings as if nothing
// had been written.
TEST(ExportController, ACancelAfterTheFileIsClaimedEndsOnTheDoneScreen)
{
    ScriptedEngine script;
    script.claimFile(0);
    ExportController controller(script.engine());
    ExportSheetModel& model = controller.model();
    controller.start(request(QStringLiteral("/videos/out.mp4")));
    ASSERT_TRUE(waitFor([&] { return script.claimed(0); }));

    controller.cancel();
    EXPECT_EQ(model.phase(), Phase::running);
    script.end(0, [] { return QStringLiteral("/videos/out.mp4"); });
    ASSERT_TRUE(waitFor([&] { return model.phase() != Phase::running; }));
    EXPECT_EQ(model.phase(), Phase::done);
    EXPECT_EQ(model.outputURL(), QStringLiteral("/videos/out.mp4"));
}

// The sheet going away drops its controller on the main thread: that must not wait for a
// running export. Run 0 is busy with a long step (it notices no cancel): the controller is
// gone while it still runs, and it ends later, cancelled, without anyone to tell.
TEST(ExportController, DestroyingItCancelsItsJobsWithoutWaiting)
{
    ScriptedEngine script;
    script.ignoreCancel(0);
    {
        ExportController controller(script.engine());
        controller.start(request(QStringLiteral("/videos/a.mp4")));
        controller.start(request(QStringLiteral("/videos/b.mp4")));
        ASSERT_TRUE(waitFor([&] { return script.requests().size() == 2; }));
    }
    EXPECT_LE(script.ended(), 1); // run 0 has not ended: nothing waited for it
    // Run 1 stops at its cancel; its thread ends a moment after its engine returns. Run 0
    // still runs, owned by the process.
    ASSERT_TRUE(waitFor([&] { return script.ended() == 1 && ExportJob::running() == 1u; }));

    script.end(0, [] { return QStringLiteral("/videos/a.mp4"); });
    ASSERT_TRUE(allExportsEnded());
    EXPECT_EQ(script.ended(), 2);
}

// The scripted engine sets itself no time limit, so that slowness ends in the suite's hang
// guard and its message: a run nobody ends and that ignores its cancel waits until the test
// lets go of the engine, and then ends, cancelled, touching nothing of the test.
TEST(ScriptedEngine, ARunWaitsUntilTheTestLetsGoOfTheEngine)
{
    {
        auto script = std::make_unique<ScriptedEngine>();
        script->ignoreCancel(0);
        ExportController controller(script->engine());
        controller.start(request(QStringLiteral("/videos/out.mp4")));
        ASSERT_TRUE(waitFor([&] { return script->requests().size() == 1u; }));
        script.reset();
    }
    ASSERT_TRUE(allExportsEnded());
}

// With the real engine: an export stopped by closing its sheet, or by quitting, leaves no
// file behind, partial or whole.
class ExportControllerOnMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_source = MediaTestSupport::makeTestClip(m_dir.filePath("src.mp4"), "320x240", 10, 25, true);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("out"));
    }
    ExportRequest mediaRequest() const
    {
        ExportRequest r;
        r.videoPath = m_source;
        r.outputPath = m_dir.filePath("out/video.mp4");
        r.initialScore = FakeScoreboard::score(0);
        return r;
    }
    QStringList leftInOut() const
    {
        return QDir(m_dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_source;
};

TEST_F(ExportControllerOnMedia, DestroyedMidExportLeavesNoFile)
{
    {
        ExportController controller;
        controller.start(mediaRequest());
        ASSERT_TRUE(waitFor([&] { return controller.model().progress() > 0; }));
    }
    ASSERT_TRUE(allExportsEnded());
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();
}

TEST_F(ExportControllerOnMedia, QuittingStopsEveryRunningExport)
{
    ExportController controller;
    controller.start(mediaRequest());
    ASSERT_TRUE(waitFor([&] { return controller.model().progress() > 0; }));
    ExportJob::cancelAndWaitForAll();
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();
    // Its outcome, already on its way, is the cancelled one.
    ASSERT_TRUE(waitFor([&] { return controller.unfinishedJobs() == 0; }));
    EXPECT_EQ(controller.model().phase(), Phase::idle);
}

TEST_F(ExportControllerOnMedia, CancelMidExportLeavesNoFile)
{
    ExportController controller;
    controller.start(mediaRequest());
    ASSERT_TRUE(waitFor([&] { return controller.model().progress() > 0; }));
    controller.cancel();
    ASSERT_TRUE(waitFor([&] { return controller.unfinishedJobs() == 0; }));
    EXPECT_EQ(controller.model().phase(), Phase::idle);
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();
}

} // namespace
