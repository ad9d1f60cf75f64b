#include "App/ShellFixture.h"
#include "Media/MediaTestSupport.h"

#include "Commands/CommandBridge.h"
#include "Models/ProjectFile.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Steps/Step4_Editor/TimelineTrackView.h"
#include "Steps/Step4_Editor/TimelineView.h"

#include <QTest>

namespace {

// The whole window with the real player: a project opened from its file reaches the
// editor, which plays, pauses, scrubs, takes a marker and moves the scoreboard, and gives
// its player up when the user goes back.
using EditorJourneyTest = ShellTest;

TEST_F(EditorJourneyTest, AnOpenedProjectIsEditedWithTheRealPlayer)
{
    const QString clip
        = MediaTestSupport::makeTestClip(path(QStringLiteral("match.mp4")), QStringLiteral("320x180"), 4, 25);
    ProjectFile project;
    project.selectedSport = SportID::tennis;
    project.selectedTemplate = TemplateID::classic;
    project.matchConfig = match();
    project.scoreboardPositionX = 0.15;
    project.scoreboardPositionY = 0.10;
    project.videoPath = clip;
    const QString document = path(QStringLiteral("match.tvp"));
    project.save(QUrl::fromLocalFile(document));

    launch();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kHangMs));
    dialogs->panelAnswers = { document };
    CommandBridge::shared().openProject.run();
    settle();
    ASSERT_EQ(state->step(), 4);
    auto* editor = qobject_cast<EditorView*>(content->currentStepView());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->player(), nullptr);
    // The document holds no length or size: the editor reads them.
    ASSERT_TRUE(waitFor([&] { return state->videoDuration() > 0 && !editor->player()->frame().isNull(); }));
    EXPECT_EQ(state->videoWidth(), 320);
    EXPECT_EQ(state->trimEnd(), state->videoDuration());

    // A click gives the editor the keys: Space plays, and again pauses.
    QTest::mouseClick(editor->timeline(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_TRUE(state->isPlaying());
    ASSERT_TRUE(waitFor([&] { return state->currentTime() > 0.5; }));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_FALSE(state->isPlaying());

    // "m" drops a marker at the playhead.
    const double playhead = state->currentTime();
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_M);
    ASSERT_EQ(state->markers().size(), 1U);
    EXPECT_EQ(state->markers()[0].startTime, playhead);

    // A click on the track seeks there, and the player lands on it.
    TimelineTrackView* track = editor->timeline()->track();
    const int quarter = int(track->trackWidth() / 4);
    QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(quarter + TimelineTrackView::kOverhang, 18));
    const double target = state->videoDuration() * quarter / track->trackWidth();
    EXPECT_NEAR(state->currentTime(), target, 1e-9);
    ASSERT_TRUE(waitFor([&] { return std::abs(editor->player()->time() - target) < 0.05; }));

    // The scoreboard moves with the pointer.
    ScoreboardOverlayView* overlay = editor->overlay();
    const QPoint from = overlay->layout().value().board.center().toPoint();
    QTest::mousePress(overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay, from + QPoint(40, 30));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, from + QPoint(40, 30));
    EXPECT_GT(state->scoreboardPosition().x(), 0.15);
    EXPECT_GT(state->scoreboardPosition().y(), 0.10);

    // Back: the video step, and the player is gone.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_TRUE(state->isPlaying());
    CommandBridge::shared().openVideo.run();
    settle();
    EXPECT_EQ(state->step(), 3);
    EXPECT_FALSE(state->isPlaying());
    EXPECT_FALSE(CommandBridge::shared().exportVideo.isInstalled());
}

} // namespace
