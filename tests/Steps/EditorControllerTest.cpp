#include "EditorFixtures.h"
#include "Media/MediaTestSupport.h"

#include "Models/ScoringEngine.h"
#include "Platform/Player/MpvPlayer.h"
#include "Sidebar/LiveScoreSection.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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
    EXPECT_EQ(player->seeks()[0], 1.2345) << "the player to the time itself";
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

// Paused, the board over the picture, the sidebar's live score and a new marker's score are
// the ones the export draws on the frame the player shows: a marker later within that frame
// than the playhead is on it. Playing, and once the player is gone, they go by the playhead's
// time again.
TEST_F(EditorControllerTest, TheBoardOverAPausedFrameFollowsTheFrameShown)
{
    importVideo();
    state.setMatchConfig(match());
    state.setSelectedTemplate(TemplateID::classic);
    const Marker a = marker(1.0, 1);
    const Marker b = marker(2.02, 2);
    state.setMarkers({ a, b });
    ScoreboardOverlayView overlay(state);
    overlay.resize(960, 720);
    overlay.show();
    LiveScoreSection live(state);
    controller().setupPlayer();
    player->setLoaded(60, QSize(1920, 1080));
    controller().seekTo(2.0);
    player->setTime(2.0);
    settle();
    // The score over the picture and in the sidebar.
    const auto shows = [&](const Marker& m) {
        const std::optional<std::array<LiveScoreSection::Row, 2>> rows = live.shownRows();
        return state.liveScore() == m.score && overlay.layout() && overlay.layout()->score == m.score && rows
            && (*rows)[0] == LiveScoreSection::rowContent(m.score, *state.matchConfig(), 1);
    };
    EXPECT_TRUE(shows(a)) << "no frame shown yet: by the playhead's time";

    const FrameTime frame { 2.0, 2.04 };
    const int draws = overlay.image().drawCount();
    player->setShownFrame(frame);
    EXPECT_EQ(state.shownFrame(), frame);
    EXPECT_TRUE(shows(b)) << "the board the export draws on the frame";
    EXPECT_GT(overlay.image().drawCount(), draws) << "the overlay draws it";
    controller().addMarkerAtCurrentTime();
    ASSERT_EQ(state.markers().size(), 3u);
    EXPECT_EQ(state.markers()[1].startTime, 2.0);
    EXPECT_EQ(state.markers()[1].score, b.score) << "a new marker takes the score shown";
    undo.undo();

    controller().togglePlay();
    EXPECT_FALSE(state.shownFrame()) << "playing";
    EXPECT_TRUE(shows(a));
    controller().togglePlay();
    player->setShownFrame(frame);
    EXPECT_TRUE(shows(b));
    controller().teardownPlayer();
    EXPECT_FALSE(state.shownFrame()) << "without a player";
    EXPECT_TRUE(shows(a));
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
    std::vector<double> reports;
    const std::unique_ptr<EditorController> editor = realEditor(reports);
    ASSERT_TRUE(editor);
    Player* real = editor->player();

    // The last of them inside the frame before the last one: within the last frame the
    // playhead goes to its start (ThePlayheadNeverPassesTheVideosEnd).
    for (const double target : { 2.003, 2.02, 1.0, 2.032, 3.96 }) {
        reports.clear();
        editor->seekTo(target);
        ASSERT_TRUE(waitFor([&] { return !reports.empty(); })) << target;
        EXPECT_LE(reports.back(), target) << "the frame shown starts at or before the time";
        EXPECT_GT(reports.back(), target - 1.0 / 30) << "and is the last to";
        EXPECT_EQ(state.currentTime(), target);
    }
    editor->seekTo(b.startTime);
    ASSERT_TRUE(waitFor([&] { return real->time() == 2.0; }));
    ASSERT_TRUE(state.liveScore());
    EXPECT_EQ(*state.liveScore(), b.score);

    // Playing on from there, the playhead follows the player again.
    editor->togglePlay();
    ASSERT_TRUE(waitFor([&] { return state.currentTime() > 2.1; }));
    editor->togglePlay();
    editor->teardownPlayer();
    MpvPlayer::waitForTeardowns();
}

// In a transport stream with B-frames, where a seek by time lands anywhere between
// keyframes: after a seek from a marker row, a timeline click or an arrow key, the player
// shows the frame whose time span holds the target, and the clock and a marker added there
// read the target.
TEST_F(EditorControllerTest, AMarkerAddedAfterASeekLandsWhereTheClockShows)
{
    QTemporaryDir dir;
    const QString clip = MediaTestSupport::makeNumberedClip(dir.filePath(QStringLiteral("camera.ts")), 6, 25,
        { "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-bf", "2", "-pix_fmt", "yuv420p", "-f", "mpegts" });
    const std::vector<double> starts = MediaTestSupport::frameTimes(clip);
    ASSERT_EQ(starts.size(), 150U);
    importVideo(clip, 6, 160, 96);
    state.setMatchConfig(match());
    std::vector<double> reports;
    const std::unique_ptr<EditorController> editor = realEditor(reports);
    ASSERT_TRUE(editor);
    Player* real = editor->player();
    real->setFrameSize(QSize(160, 96));

    const struct {
        const char* name;
        std::function<void()> move;
        double target;
    } rows[] = {
        { "a marker row", [&] { editor->seekTo(2.9); }, 2.9 },
        { "a click on the timeline", [&] { editor->seekTo(0.5); }, 0.5 },
        { "the right arrow", [&] { editor->seekRelative(EditorController::kSkipSeconds); }, 5.5 },
        { "the left arrow", [&] { editor->seekRelative(-EditorController::kSkipSeconds); }, 0.5 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t frame = size_t(std::upper_bound(starts.begin(), starts.end(), row.target) - starts.begin()) - 1;
        reports.clear();
        row.move();
        ASSERT_TRUE(waitFor([&] { return !reports.empty(); }));
        EXPECT_NEAR(reports.back(), starts[frame], 1e-6) << "the player shows the frame at the target";
        // Drawn again: the picture the player holds once the seek is over.
        const QSize size = real->frame().size() == QSize(160, 96) ? QSize(320, 192) : QSize(160, 96);
        real->setFrameSize(size);
        ASSERT_TRUE(waitFor([&] { return real->frame().size() == size; }));
        EXPECT_EQ(MediaTestSupport::frameNumber(real->frame()), int(frame));
        EXPECT_NEAR(state.currentTime(), row.target, 1e-9) << "the clock";
        editor->addMarkerAtCurrentTime();
        const auto added = std::find_if(state.markers().begin(), state.markers().end(),
            [&](const Marker& marker) { return marker.id == state.selectedMarkerID(); });
        ASSERT_NE(added, state.markers().end());
        EXPECT_EQ(added->startTime, state.currentTime()) << "the marker";
    }
    editor->teardownPlayer();
    MpvPlayer::waitForTeardowns();
}

// The sound of a file may end after its picture, a little or by seconds, and the player's
// position with it; the playhead stays within the picture: up to the last moment of its last
// frame (the same instant before its end, twice over: a marker placed there is in force on
// that frame, MediaTime::lastMoment), which the player shows from its start to the end.
TEST_F(EditorControllerTest, TimesFromThePlayerStayWithinTheVideo)
{
    const FrameTime lastFrame { 19.95, 20.0 };
    const struct {
        const char* name;
        double seconds, end;
        std::optional<FrameTime> lastFrame;
        double expected;
    } rows[] = {
        { "inside", 12.5, 20, lastFrame, 12.5 },
        { "on the last frame", 19.95, 20, lastFrame, 19.95 },
        { "inside the last frame", 19.98, 20, lastFrame, 19.98 },
        { "at the end: the last frame's last moment", 20, 20, lastFrame, 19.998 },
        { "past the end", 20.0107, 20, lastFrame, 19.998 },
        { "sound seconds longer than the picture", 21.4, 23, FrameTime { 19.96, 20.0 }, 19.998 },
        { "the length not known yet, the last frame is", 21.4, 0, FrameTime { 19.96, 20.0 }, 19.998 },
        { "a last frame the video's end cuts short", 20, 19.99, lastFrame, 19.988 },
        { "a video of one frame", 0.5, 3, FrameTime { 0.0, 0.04 }, 0.038 },
        { "a last frame of less than two instants: its start", 5, 4, FrameTime { 3.9995, 4.0 }, 3.9995 },
        { "past the end, no picture", 20.0107, 20, std::nullopt, 20 },
        { "a last frame past the end is not the video's", 21, 20, FrameTime { 20.5, 20.55 }, 20 },
        { "before the start", -0.02, 20, lastFrame, 0 },
        { "the length not known yet", 25, 0, std::nullopt, 25 },
    };
    for (const auto& row : rows)
        EXPECT_NEAR(EditorController::timeWithinVideo(row.seconds, row.end, row.lastFrame), row.expected, 1e-12)
            << row.name;
}

TEST_F(EditorControllerTest, ThePlayheadNeverPassesTheVideosEnd)
{
    importVideo(QStringLiteral("/videos/match.mp4"), 20);
    state.setMatchConfig(match());
    controller().setupPlayer();
    // A report before the player knows its last frame stops at the end.
    player->setTime(20.0107);
    EXPECT_EQ(state.currentTime(), 20);
    player->setLoaded(20, QSize(1920, 1080), FrameTime { 19.95, 20.0 });
    // Two instants before the frame's end.
    const double lastMoment = 19.998;

    // Played to the end: the last position is the sound's, the picture is the last frame's.
    controller().seekTo(19.5);
    player->setTime(19.5);
    controller().togglePlay();
    for (const double report : { 19.9, 19.95, 20.0107 })
        player->setTime(report);
    player->reachEnd();
    EXPECT_EQ(state.currentTime(), lastMoment);
    controller().addMarkerAtCurrentTime();
    ASSERT_EQ(state.markers().size(), 1U);
    EXPECT_EQ(state.markers()[0].startTime, lastMoment);

    // Paused, a seek into the last frame stays there; one past it, or the right arrow at the
    // end, goes to the last frame's last moment.
    const struct {
        const char* name;
        std::function<void()> move;
        double target;
    } rows[] = {
        { "a seek into the last frame", [this] { controller().seekTo(19.98); }, 19.98 },
        { "a seek past the end", [this] { controller().seekTo(20.3); }, lastMoment },
        { "the right arrow at the end", [this] { controller().seekRelative(EditorController::kSkipSeconds); },
            lastMoment },
    };
    for (const auto& row : rows) {
        controller().seekTo(18);
        player->setTime(18);
        row.move();
        EXPECT_EQ(player->seeks().back(), row.target) << row.name;
        EXPECT_EQ(state.currentTime(), row.target) << row.name;
        player->setTime(19.95);
        EXPECT_EQ(state.currentTime(), row.target) << row.name;
        player->setTime(20.0107);
        EXPECT_EQ(state.currentTime(), lastMoment) << row.name;
    }
}

// The same with the real player, on a file with sound that ends just after its last frame,
// on one whose sound goes on for a second after the picture, and on one without sound: the
// clock never passes the last frame's last moment, playing, skipping or seeking, and a seek
// inside the last frame stays there.
TEST_F(EditorControllerTest, ThePlayheadNeverPassesTheVideosEndWithTheRealPlayer)
{
    QTemporaryDir dir;
    const QString longerSound = MediaTestSupport::makeClip(dir.filePath(QStringLiteral("longer.mp4")),
        { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
            "yuv420p", "-c:a", "aac" });
    // Each picture's last frame ends at 2 s: the playhead stops two instants before.
    const double lastMoment = 1.998;
    const struct {
        const char* name;
        QString clip;
        double duration; // as the import step reads it
    } rows[] = {
        { "with sound", MediaTestSupport::makeTestClip(dir.filePath(QStringLiteral("sound.mp4")), "320x240", 2, 30),
            2 },
        { "without sound",
            MediaTestSupport::makeTestClip(dir.filePath(QStringLiteral("silent.mp4")), "320x240", 2, 30, false), 2 },
        { "sound a second longer", longerSound, 3 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<MediaTestSupport::VideoPacket> packets = MediaTestSupport::videoPackets(row.clip);
        const MediaTestSupport::VideoPacket last = *std::max_element(
            packets.begin(), packets.end(), [](const auto& a, const auto& b) { return a.shown < b.shown; });
        const double lastFrame = last.shown;
        ASSERT_NEAR(last.shown + last.duration, 2.0, 1e-6);
        importVideo(row.clip, row.duration, 320, 240);
        state.setMatchConfig(match());
        state.setMarkers({});
        state.setCurrentTime(0);
        double latest = 0;
        QObject watch;
        QObject::connect(
            &state, &AppState::currentTimeChanged, &watch, [&] { latest = std::max(latest, state.currentTime()); });

        std::vector<double> reports;
        const std::unique_ptr<EditorController> loaded = realEditor(reports);
        ASSERT_TRUE(loaded);
        EditorController& editor = *loaded;
        ASSERT_TRUE(waitFor([&] { return editor.player()->lastFrame().has_value(); }));
        const auto seekAndWait = [&](const std::function<void()>& move, double shown) {
            reports.clear();
            move();
            return waitFor([&] { return !reports.empty() && std::abs(reports.back() - shown) < 1e-6; });
        };

        const double inside = (lastFrame + lastMoment) / 2;
        ASSERT_TRUE(seekAndWait([&] { editor.seekTo(inside); }, lastFrame));
        EXPECT_NEAR(state.currentTime(), inside, 1e-9) << "a seek into the last frame";
        ASSERT_TRUE(seekAndWait([&] { editor.seekTo(1.0); }, 1.0));
        ASSERT_TRUE(seekAndWait([&] { editor.seekTo((row.duration + 2.0) / 2); }, lastFrame));
        EXPECT_NEAR(state.currentTime(), lastMoment, 1e-6) << "a marker row at the picture's end or after it";
        ASSERT_TRUE(seekAndWait([&] { editor.seekTo(1.0); }, 1.0));
        ASSERT_TRUE(seekAndWait([&] { editor.seekRelative(EditorController::kSkipSeconds); }, lastFrame));
        EXPECT_NEAR(state.currentTime(), lastMoment, 1e-6) << "the right arrow at the end";
        // Played to the end, the playhead rests on the last frame: at the sound's end, within
        // the picture, or where a file without sound reports its last frame.
        const auto onTheLastFrame
            = [&] { return state.currentTime() >= lastFrame - 1e-6 && state.currentTime() <= lastMoment + 1e-6; };
        editor.togglePlay();
        ASSERT_TRUE(waitFor([&] { return !state.isPlaying(); })) << "Space there plays to the end";
        EXPECT_TRUE(onTheLastFrame()) << state.currentTime();

        ASSERT_TRUE(seekAndWait([&] { editor.seekTo(1.5); }, 1.5));
        editor.togglePlay();
        ASSERT_TRUE(waitFor([&] { return !state.isPlaying(); })) << "played to the end";
        EXPECT_TRUE(onTheLastFrame()) << "the last frame is shown: " << state.currentTime();
        EXPECT_LE(latest, lastMoment + 1e-6) << "the playhead never passed the last frame";
        editor.addMarkerAtCurrentTime();
        ASSERT_EQ(state.markers().size(), 1U);
        EXPECT_EQ(state.markers()[0].startTime, state.currentTime());
        editor.teardownPlayer();
    }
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
