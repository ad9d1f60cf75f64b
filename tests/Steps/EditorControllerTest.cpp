#include "EditorFixtures.h"
#include "Media/MediaTestSupport.h"

#include "Models/ScoringEngine.h"
#include "Platform/Player/MpvPlayer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

class EditorControllerTest : public EditorTest {
protected:
    EditorController& controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<EditorController>(state, &undo, fakePlayers());
        return *m_controller;
    }

    std::unique_ptr<EditorController> m_controller;
};

TEST_F(EditorControllerTest, WithoutAVideoThereIsNoPlayerAndSeeksOnlyMoveThePlayhead)
{
    controller().setupPlayer();
    EXPECT_EQ(controller().player(), nullptr);
    EXPECT_EQ(playersMade, 0);

    state.setVideoDuration(10);
    controller().seekRelative(5);
    EXPECT_EQ(state.currentTime(), 5);
    controller().seekTo(7.25);
    EXPECT_EQ(state.currentTime(), 7.25);

    state.setIsPlaying(true);
    controller().togglePlay();
    EXPECT_TRUE(state.isPlaying()) << "no player: the flag is not touched";

    controller().teardownPlayer();
    EXPECT_FALSE(state.isPlaying()) << "nothing plays after a teardown";
}

TEST_F(EditorControllerTest, OnePlayerPerShowingOpensTheVideoAndFollowsIt)
{
    importVideo(QStringLiteral("/videos/match.mp4"));
    controller().setupPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->openedPaths(), QStringList { QStringLiteral("/videos/match.mp4") });
    controller().setupPlayer();
    EXPECT_EQ(playersMade, 1) << "set-up twice makes one player";

    player->setLoaded(60, QSize(1920, 1080));
    player->setTime(12.5);
    EXPECT_EQ(state.currentTime(), 12.5);

    controller().togglePlay();
    EXPECT_TRUE(state.isPlaying());
    EXPECT_EQ(player->playCount(), 1);
    player->reachEnd();
    EXPECT_FALSE(state.isPlaying()) << "the end of the video clears the flag";
    EXPECT_EQ(state.currentTime(), 12.5) << "and rewinds nothing";

    controller().togglePlay();
    controller().teardownPlayer();
    EXPECT_FALSE(player) << "the player is gone";
    EXPECT_EQ(controller().player(), nullptr);
    EXPECT_FALSE(state.isPlaying()) << "a teardown while playing leaves nothing playing";

    controller().setupPlayer();
    EXPECT_EQ(playersMade, 2) << "a new showing makes a new player";
}

TEST_F(EditorControllerTest, PlayToggleFollowsTheFlag)
{
    importVideo();
    controller().setupPlayer();
    controller().togglePlay();
    EXPECT_TRUE(state.isPlaying());
    EXPECT_EQ(player->playCount(), 1);
    controller().togglePlay();
    EXPECT_FALSE(state.isPlaying());
    EXPECT_EQ(player->pauseCount(), 1);
}

TEST_F(EditorControllerTest, ANewPlayerStartsAtThePlayheadOrMovesItToTheStart)
{
    const struct {
        const char* name;
        double playhead;
        std::vector<double> seeks;
        double after;
    } rows[] = {
        { "inside the video", 12.0, { 12.0 }, 12.0 },
        { "at the end", 60.0, { 60.0 }, 60.0 },
        { "at the start", 0.0, {}, 0.0 },
        { "past the end", 75.0, {}, 0.0 },
        { "before the start", -3.0, {}, 0.0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        importVideo();
        state.setCurrentTime(row.playhead);
        EditorController editor(state, &undo, fakePlayers());
        editor.setupPlayer();
        player->setLoaded(60, QSize(1920, 1080));
        EXPECT_EQ(player->seeks(), row.seeks);
        EXPECT_EQ(state.currentTime(), row.after);
    }
}

TEST_F(EditorControllerTest, SeeksAreExactAndMoveThePlayheadAtOnce)
{
    importVideo();
    controller().setupPlayer();
    controller().seekTo(1.2345);
    EXPECT_EQ(state.currentTime(), 1.2345) << "the playhead moves to the time asked";
    ASSERT_EQ(player->seeks().size(), 1U);
    EXPECT_DOUBLE_EQ(player->seeks()[0], 741.0 / 600) << "the player to the nearest 1/600 s";
}

// The player reports the time of the frame a seek shows, which may start before the time
// asked for (2.000 s for 2.003 s at 30 fps): the playhead keeps that time, and the score in
// force there, until a report passes it, as playing on does.
TEST_F(EditorControllerTest, APlayheadSentBetweenFramesStaysWhereItWasSent)
{
    importVideo();
    state.setMatchConfig(match());
    const Marker a = marker(1.0, 1);
    const Marker b = marker(2.003, 2);
    state.setMarkers({ a, b });
    controller().setupPlayer();
    player->setLoaded(60, QSize(1920, 1080));

    const struct {
        const char* name;
        double from, to;
        std::vector<double> reports;
        double playhead;
    } rows[] = {
        { "the frame before the time", 0.5, 2.003, { 2.0 }, 2.003 },
        { "reported again", 0.5, 2.003, { 2.0, 2.0 }, 2.003 },
        { "the time sent, a little after the time asked", 0.5, 2.0004, { 2.0 + 1.0 / 3000 }, 2.0004 },
        { "playing on", 0.5, 2.003, { 2.0, 2.0 + 1.0 / 30 }, 2.0 + 1.0 / 30 },
        { "back to a time before", 4.0, 2.003, { 2.0 }, 2.003 },
        { "a frame after the time (the file starts later)", 0.0, 0.01, { 0.04 }, 0.04 },
        { "on a frame", 0.5, 2.0, { 2.0 }, 2.0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        controller().seekTo(row.from);
        player->setTime(row.from);
        controller().seekTo(row.to);
        for (const double report : row.reports)
            player->setTime(report);
        EXPECT_EQ(state.currentTime(), row.playhead);
    }

    // The case of the row click: marker B is selected and its score is the one in force.
    controller().seekTo(b.startTime);
    player->setTime(2.0);
    ASSERT_TRUE(state.liveScore());
    EXPECT_EQ(*state.liveScore(), b.score);
    // A later position report moves on from there; so does a new player's first seek.
    player->setTime(2.1);
    EXPECT_EQ(state.currentTime(), 2.1);
}

TEST_F(EditorControllerTest, APlayheadSentBetweenFramesStaysWithTheRealPlayer)
{
    QTemporaryDir dir;
    const QString clip = MediaTestSupport::makeTestClip(dir.filePath(QStringLiteral("clip.mp4")), "320x240", 4, 30);
    importVideo(clip, 4, 320, 240);
    state.setMatchConfig(match());
    const Marker a = marker(1.0, 1);
    const Marker b = marker(2.003, 2);
    state.setMarkers({ a, b });
    EditorController editor(state, &undo, [] { return std::make_unique<MpvPlayer>(); });
    editor.setupPlayer();
    Player* real = editor.player();
    ASSERT_TRUE(real);
    std::vector<double> reports;
    QObject::connect(real, &Player::timeChanged, real, [&](double seconds) { reports.push_back(seconds); });
    ASSERT_TRUE(waitFor([&] { return real->duration() > 0; }));

    for (const double target : { 2.003, 2.02, 1.0, 2.032, 3.99 }) {
        reports.clear();
        editor.seekTo(target);
        ASSERT_TRUE(waitFor([&] { return !reports.empty(); })) << target;
        EXPECT_LE(reports.back(), target) << "the frame shown starts at or before the time";
        EXPECT_GT(reports.back(), target - 1.0 / 30) << "and is the last to";
        EXPECT_EQ(state.currentTime(), target);
    }
    editor.seekTo(b.startTime);
    ASSERT_TRUE(waitFor([&] { return real->time() == 2.0; }));
    ASSERT_TRUE(state.liveScore());
    EXPECT_EQ(*state.liveScore(), b.score);

    // Playing on from there, the playhead follows the player again.
    editor.togglePlay();
    ASSERT_TRUE(waitFor([&] { return state.currentTime() > 2.1; }));
    editor.togglePlay();
    editor.teardownPlayer();
    MpvPlayer::waitForTeardowns();
}

TEST_F(EditorControllerTest, SkipsStayInsideTheVideo)
{
    const struct {
        double time, duration, offset, expected;
    } rows[] = {
        { 3.0, 4.0, 5, 4.0 },
        { 2.0, 4.0, -5, 0.0 },
        { 10.0, 60.0, 5, 15.0 },
        { 10.0, 60.0, -5, 5.0 },
        { 7.0, 0.0, 5, 0.0 },
        { 7.0, 0.0, -5, 0.0 },
    };
    for (const auto& row : rows) {
        state.setVideoDuration(row.duration);
        state.setCurrentTime(row.time);
        controller().seekRelative(row.offset);
        EXPECT_EQ(state.currentTime(), row.expected) << row.time << " " << row.duration << " " << row.offset;
    }
}

// The new marker itself (time, score, label, selection) is the state's to make; the
// controller hands it the window's history.
TEST_F(EditorControllerTest, AddsAMarkerAtThePlayheadOntoTheWindowsHistory)
{
    state.setMatchConfig(match());
    state.setCurrentTime(8);
    controller().addMarkerAtCurrentTime();
    ASSERT_EQ(state.markers().size(), 1U);
    EXPECT_EQ(state.markers()[0].startTime, 8);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), QStringLiteral("Add Marker"));
    undo.undo();
    EXPECT_TRUE(state.markers().empty());
}

TEST_F(EditorControllerTest, BackPausesAndGoesToTheVideoStep)
{
    importVideo();
    state.setStep(4);
    controller().setupPlayer();
    controller().togglePlay();
    controller().back();
    EXPECT_EQ(player->pauseCount(), 1);
    EXPECT_FALSE(state.isPlaying());
    EXPECT_EQ(state.step(), 3);
}

TEST_F(EditorControllerTest, OpenVideoGoesToTheVideoStepAndTheTeardownStopsPlaying)
{
    importVideo();
    state.setStep(4);
    controller().setupPlayer();
    controller().togglePlay();
    controller().openVideo();
    EXPECT_EQ(state.step(), 3);
    EXPECT_TRUE(state.isPlaying()) << "until the editor goes";
    controller().teardownPlayer();
    EXPECT_FALSE(state.isPlaying());
}

} // namespace
