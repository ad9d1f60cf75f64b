#include "EditorFixtures.h"
#include "Export/FakeScoreboard.h"
#include "Media/MediaTestSupport.h"

#include "Export/ExportCancelToken.h"
#include "Export/ExportManager.h"
#include "Export/ExportRequest.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Player/MpvPlayer.h"

#include <QTemporaryDir>
#include <QTransform>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <numeric>

using namespace MediaTestSupport;

namespace {

// The scores the markers set in turn, and the one before them: neighbours always differ, and
// the colours lie far apart also where an HLG export decoded without a conversion shows them
// shifted (green as yellow).
constexpr int kInitialScore = 0;
constexpr int kMarkerScores[] = { 2, 4, 3 };
int markerScore(size_t k)
{
    return kMarkerScores[k % std::size(kMarkerScores)];
}

// Where the board's card is, from its place and scale in the exports below: clear of the line
// the frame numbers are read along, also in a turned picture.
const QPoint kCard(48, 38);

// The score whose colour the board shows at `at`: the nearest of the colours the scores above
// are drawn in.
int scoreNear(const QImage& frame, QPoint at)
{
    const QColor c = frame.pixelColor(at);
    int nearest = -1;
    int best = INT_MAX;
    for (const int k : { kInitialScore, kMarkerScores[0], kMarkerScores[1], kMarkerScores[2] }) {
        const QColor want = FakeScoreboard::colourFor(k);
        const int distance
            = std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue());
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    return nearest;
}

// The upright picture's frame number, read where the stored picture has its bars.
int numberIn(const QImage& upright, int quarterTurns)
{
    return frameNumber(quarterTurns ? upright.transformed(QTransform().rotate(-90.0 * quarterTurns)) : upright);
}

// A picture whose every frame shows its number (see frameNumber()), `seconds` long.
QString numberedPicture(const QString& rate, double seconds, const QString& size = QStringLiteral("320x192"))
{
    return QStringLiteral("nullsrc=size=%1:rate=%2:duration=%3,geq=lum='if(mod(floor(N/pow(2,floor(X*10/W))),2),235,"
                          "16)':cb=128:cr=128")
        .arg(size)
        .arg(rate)
        .arg(seconds);
}

QStringList tone(double seconds)
{
    return { "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds) };
}

// How many of the video's packets ffprobe reads without a showing time of their own.
int packetsWithoutShowingTime(const QString& path)
{
    return int(runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts", "-of", "csv=p=0", path })
                   .split('\n')
                   .count("N/A"));
}

const QStringList kH264 { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" };

// A camera or disc file made by the test, and the frames ffmpeg decodes of it.
struct Clip {
    QString path;
    int quarterTurns = 0;
    QSize size; // as the picture is shown
    std::vector<DecodedFrame> frames;
};

// A file made for the tests in `dir`.
Clip makeIn(const QTemporaryDir& dir, const char* file, const QStringList& args, QSize size = { 320, 192 },
    int quarterTurns = 0)
{
    Clip clip { makeClip(dir.filePath(QString::fromLatin1(file)), args), quarterTurns, size, {} };
    if (quarterTurns) {
        EXPECT_TRUE(setDisplayMatrix(clip.path, 0, 1, -1, 0)); // a quarter turn clockwise
    }
    clip.frames = decodedFrames(clip.path);
    return clip;
}

struct HardClip {
    const char* name;
    Clip clip;
};

// Files whose frames the player's own decoder and the export's once timed apart: a DVD
// program stream whose keyframes carry no time of their own; a 1080i50 camcorder .m2ts whose
// pictures are decoded a frame before they show; a 23.976 fps Matroska file, which stores
// whole milliseconds; a transport stream whose picture starts 10 ms after its sound. Made once
// for the tests that use them.
const std::vector<HardClip>& hardClips()
{
    static const QTemporaryDir dir;
    static const std::vector<HardClip> clips {
        { "a DVD program stream",
            makeIn(dir, "dvd.vob",
                QStringList { "-f", "lavfi", "-i", numberedPicture("25", 4) } + tone(4)
                    + QStringList { "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-c:a", "mp2", "-f", "vob" }) },
        { "a 1080i50 camcorder .m2ts",
            makeIn(dir, "camcorder-1080i.m2ts",
                QStringList { "-f", "lavfi", "-i", numberedPicture("25", 2, QStringLiteral("1920x1080")) } + tone(2)
                    + kH264
                    + QStringList { "-bf", "1", "-g", "12", "-flags", "+ildct+ilme", "-c:a", "ac3", "-ac", "6", "-f",
                        "mpegts", "-mpegts_m2ts_mode", "1" },
                { 1920, 1080 }) },
        { "a 23.976 fps Matroska file",
            makeIn(dir, "film.mkv",
                QStringList { "-f", "lavfi", "-i", numberedPicture("24000/1001", 3) } + kH264
                    + QStringList { "-bf", "2", "-g", "24" }) },
        { "a transport stream whose picture starts after its sound",
            makeIn(dir, "late-picture.ts",
                tone(3)
                    + QStringList { "-itsoffset", "0.01", "-f", "lavfi", "-i", numberedPicture("25", 3), "-map", "1:v",
                        "-map", "0:a" }
                    + kH264 + QStringList { "-bf", "2", "-g", "25", "-c:a", "aac", "-f", "mpegts" }) },
    };
    return clips;
}

class EditorSeekExportTest : public EditorTest {
protected:
    Clip make(const char* file, const QStringList& args, QSize size = { 320, 192 }, int quarterTurns = 0)
    {
        return makeIn(m_dir, file, args, size, quarterTurns);
    }
    // The editor on the real player, its video `clip` loaded, with a match; null when it does
    // not load. The player's position reports go to m_reports.
    std::unique_ptr<EditorController> openEditor(const Clip& clip)
    {
        const std::optional<double> duration = MediaProbe::probe(clip.path).duration;
        if (!duration)
            return nullptr;
        importVideo(clip.path, *duration, clip.size.width(), clip.size.height());
        state.setMatchConfig(match());
        state.setMarkers({});
        state.setCurrentTime(0);
        m_reports.clear();
        std::unique_ptr<EditorController> editor = realEditor(m_reports);
        if (editor)
            editor->player()->setFrameSize(kShown);
        return editor;
    }

    // The number of the frame the player holds: drawn again at another size first, so that
    // it is the picture the player keeps, not one on its way.
    static int shownNumber(Player& player, int quarterTurns)
    {
        const QSize other = player.frame().size() == kShown ? kShown * 2 : kShown;
        player.setFrameSize(other);
        if (!waitFor([&] { return player.frame().size() == other; }))
            return -2;
        return numberIn(player.frame().scaled(kShown), quarterTurns);
    }

    // Seeks the editor to `at` and waits for the seek's report: the number of the frame shown.
    int seekAndRead(EditorController& editor, double at, int quarterTurns)
    {
        m_reports.clear();
        editor.seekTo(at);
        if (!waitFor([&] { return !m_reports.empty(); }))
            return -2;
        return shownNumber(*editor.player(), quarterTurns);
    }

    // A marker at the playhead, each setting the next score in turn.
    void markPlayhead(std::vector<Marker>& markers) const
    {
        markers.push_back({ QUuid::createUuid(), state.currentTime(),
            FakeScoreboard::score(markerScore(markers.size())), std::nullopt });
    }

    // The frames an export of the clip with `markers` writes, at the size the editor shows
    // them (the board lies at the same place within the picture whatever its size).
    std::vector<QImage> exportWith(const Clip& clip, const std::vector<Marker>& markers)
    {
        ExportRequest request;
        request.videoPath = clip.path;
        request.outputPath = m_dir.filePath(QStringLiteral("out.mp4"));
        request.markers = markers;
        request.initialScore = FakeScoreboard::score(kInitialScore);
        request.scoreboardPosition = { 0.15, 0.2 };
        request.scoreboardUserScale = 0.5;
        ExportCancelToken cancel;
        const QString out = ExportManager().exportVideo(request, m_scoreboard, cancel, {});
        std::vector<QImage> frames = decodeFrames(out, kShown.width(), kShown.height());
        QFile::remove(out);
        return frames;
    }

    // Every frame of the export carries the score of the latest marker whose frame, as the
    // editor showed it when the marker was placed (`seen`, in the markers' order), it has
    // reached: each marker's board begins on the very frame the editor showed.
    static void expectBoardsFollowTheEditor(
        const std::vector<QImage>& frames, const std::vector<int>& seen, int quarterTurns)
    {
        for (size_t j = 0; j < frames.size(); ++j) {
            const int number = numberIn(frames[j], quarterTurns);
            ASSERT_EQ(number, int(j)) << "the export writes every frame once, in order";
            int want = kInitialScore;
            for (size_t k = 0; k < seen.size(); ++k)
                if (seen[k] <= number)
                    want = markerScore(k);
            EXPECT_EQ(scoreNear(frames[j], kCard), want) << "frame " << number;
        }
    }

    static constexpr QSize kShown { 320, 192 };
    QTemporaryDir m_dir;
    FakeScoreboard m_scoreboard;
    std::vector<double> m_reports;
};

// The frame the editor shows at its playhead is the frame the export draws a marker placed
// there on: at a frame's start, 0.4 ms after it, half way, and 0.9 ms before the next frame
// (the same instant as that one's start, which shows it), on camera and phone files whose
// frames start off any round time grid (a transport stream's clock started by its sound, an
// interlaced camcorder stream, a phone's uneven frame times) and on a turned HLG file. Which
// frame the player shows and which one the export changes the board on are read from the
// pictures; the frame shown is the one ffmpeg's decode puts on screen then.
TEST_F(EditorSeekExportTest, TheFrameShownIsTheFrameTheExportDrawsAMarkerOn)
{
    const QStringList bFrames = kH264 + QStringList { "-bf", "2" };
    const Clip clips[] = {
        make("odd-start.ts",
            QStringList { "-f", "lavfi", "-i", numberedPicture("50", 3) } + tone(3) + bFrames
                + QStringList { "-g", "25", "-c:a", "aac", "-output_ts_offset", "1.0000444", "-f", "mpegts" }),
        make("camcorder.m2ts",
            QStringList { "-f", "lavfi", "-i", numberedPicture("25", 3) } + tone(3) + bFrames
                + QStringList { "-g", "12", "-flags", "+ildct+ilme", "-c:a", "ac3", "-ac", "6", "-f", "mpegts",
                    "-mpegts_m2ts_mode", "1" }),
        make("phone.mp4",
            QStringList { "-f", "lavfi", "-i",
                numberedPicture("30", 3) + ",settb=1/90000,setpts='N/30/TB+if(eq(mod(N\\,4)\\,1)\\,0.012/TB\\,0)'" }
                + tone(3) + bFrames + QStringList { "-fps_mode", "passthrough", "-g", "30", "-c:a", "aac" }),
        make("turned-hlg.mov",
            QStringList { "-f", "lavfi", "-i",
                QStringLiteral("nullsrc=size=192x320:rate=25:duration=3,format=yuv420p,"
                               "geq=lum='if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16)':cb=128:cr=128,"
                               "format=yuv420p10le") }
                + tone(3)
                + QStringList { "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error:bframes=2",
                    "-color_primaries", "bt2020", "-color_trc", "arib-std-b67", "-colorspace", "bt2020nc", "-c:a",
                    "aac" },
            { 320, 192 }, 1),
    };
    // Each target as a time about a frame and the next, and which of the two is on screen.
    const struct {
        const char* name;
        std::function<double(double start, double next)> at;
        int shows; // 0: the frame, 1: the next one
    } targets[] = {
        { "a frame's start", [](double start, double) { return start; }, 0 },
        { "0.4 ms after it", [](double start, double) { return start + 0.0004; }, 0 },
        { "half way", [](double start, double next) { return (start + next) / 2; }, 0 },
        { "0.9 ms before the next frame", [](double, double next) { return next - 0.0009; }, 1 },
    };
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.path.toStdString());
        const std::vector<DecodedFrame>& frames = clip.frames;
        ASSERT_GE(frames.size(), 60u);
        const std::unique_ptr<EditorController> editor = openEditor(clip);
        ASSERT_TRUE(editor);
        for (const auto& target : targets) {
            SCOPED_TRACE(target.name);
            // Three frames apart, each the first to carry a new score.
            std::vector<Marker> markers;
            std::vector<int> seen;
            for (const size_t i : { frames.size() / 5, frames.size() / 2, frames.size() * 4 / 5 }) {
                const double at = target.at(frames[i].start, frames[i + 1].start);
                const int number = seekAndRead(*editor, at, clip.quarterTurns);
                EXPECT_EQ(number, int(i) + target.shows) << "the player at " << at;
                EXPECT_NEAR(state.currentTime(), at, 1e-6) << "the playhead"; // ffmpeg prints microseconds
                seen.push_back(number);
                markPlayhead(markers);
            }
            expectBoardsFollowTheEditor(exportWith(clip, markers), seen, clip.quarterTurns);
        }
        editor->teardownPlayer();
    }
    MpvPlayer::waitForTeardowns();
}

// Files whose frames the player's own decoder and the export's once timed apart, each with
// the seeks where they disagreed: a DVD program stream whose keyframes carry no time of their
// own (its frames before two keyframes, and its last frame, which has no time either); every
// frame of the second keyframe interval of a 1080i50 camcorder .m2ts; markers exactly 1.000 ms
// before three frame starts of a 23.976 fps Matroska file, which stores whole milliseconds; and
// a transport stream whose picture starts 10 ms after its sound, seeking back to its start.
TEST_F(EditorSeekExportTest, CameraAndDiscFilesShowTheFrameTheExportDrawsOn)
{
    using Targets = std::function<std::vector<std::pair<double, int>>(const std::vector<DecodedFrame>&)>;
    // Half way through frame `i`, which is on screen there.
    const auto halfway = [](const std::vector<DecodedFrame>& frames, size_t i) {
        const double end = i + 1 < frames.size() ? frames[i + 1].start : frames[i].start + 0.04;
        return std::pair { (frames[i].start + end) / 2, int(i) };
    };
    // The times, and the frame on screen at each (-1: either neighbour), of each clip.
    const Targets targetsOf[] = {
        [&](const std::vector<DecodedFrame>& frames) {
            std::vector<std::pair<double, int>> targets;
            std::vector<size_t> keyframes;
            for (size_t i = 1; i < frames.size(); ++i)
                if (frames[i].keyframe)
                    keyframes.push_back(i);
            for (const size_t key : { keyframes.at(2), keyframes.at(5) })
                for (const size_t before : { key - 3, key - 2, key - 1 })
                    targets.push_back(halfway(frames, before));
            targets.push_back({ frames.back().start, int(frames.size()) - 1 });
            targets.push_back(halfway(frames, frames.size() - 1));
            return targets;
        },
        [&](const std::vector<DecodedFrame>& frames) {
            std::vector<std::pair<double, int>> targets;
            size_t first = 1;
            while (!frames.at(first).keyframe)
                ++first;
            for (size_t i = first; i < frames.size() && (i == first || !frames[i].keyframe); ++i)
                targets.push_back(halfway(frames, i));
            return targets;
        },
        [&](const std::vector<DecodedFrame>& frames) {
            // The same instant as the frame's start: that frame, or the one before where
            // rounding puts the marker a hair earlier, the same in the editor and the export.
            std::vector<std::pair<double, int>> targets;
            for (const size_t i : { 12, 35, 61 })
                targets.push_back({ frames.at(i).start - 0.001, -1 });
            return targets;
        },
        [&](const std::vector<DecodedFrame>& frames) {
            return std::vector<std::pair<double, int>> { halfway(frames, 25), { 0, 0 } };
        },
    };
    const std::vector<HardClip>& rows = hardClips();
    ASSERT_EQ(rows.size(), std::size(targetsOf));
    ASSERT_GT(packetsWithoutShowingTime(rows[0].clip.path), 20) << "the program stream's keyframes carry no time";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Clip& clip = row.clip;
        ASSERT_GE(clip.frames.size(), 48u);
        const std::unique_ptr<EditorController> editor = openEditor(clip);
        ASSERT_TRUE(editor);
        std::vector<Marker> markers;
        std::vector<int> seen;
        for (const auto& [at, frame] : targetsOf[&row - rows.data()](clip.frames)) {
            const int number = seekAndRead(*editor, at, clip.quarterTurns);
            if (frame >= 0) {
                EXPECT_EQ(number, frame) << "the player at " << at;
            } else {
                EXPECT_TRUE(number >= 0 && std::abs(clip.frames[size_t(number)].start - at) < 0.0011)
                    << "the player at " << at << " shows frame " << number;
            }
            EXPECT_NEAR(state.currentTime(), at, 1e-9) << "the playhead stays where it was put";
            seen.push_back(number);
            markPlayhead(markers);
        }
        // Markers in time order: a seek back to the start makes the first one.
        std::vector<size_t> order(markers.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return markers[a].startTime < markers[b].startTime; });
        std::vector<Marker> sorted;
        std::vector<int> sortedSeen;
        for (const size_t k : order) {
            sorted.push_back(markers[k]);
            sorted.back().score = FakeScoreboard::score(markerScore(sorted.size() - 1));
            sortedSeen.push_back(seen[k]);
        }
        const std::vector<QImage> frames = exportWith(clip, sorted);
        ASSERT_EQ(frames.size(), clip.frames.size());
        expectBoardsFollowTheEditor(frames, sortedSeen, clip.quarterTurns);
        editor->teardownPlayer();
    }
    MpvPlayer::waitForTeardowns();
}

// Played a while, then paused: the picture is the frame on screen at the playhead, as ffmpeg's
// decode times it, and a marker placed there is drawn from that frame on.
TEST_F(EditorSeekExportTest, PausedThePictureIsTheFrameAtThePlayhead)
{
    for (const HardClip& row : hardClips()) {
        SCOPED_TRACE(row.name);
        const Clip& clip = row.clip;
        const std::unique_ptr<EditorController> editor = openEditor(clip);
        ASSERT_TRUE(editor);
        Player& real = *editor->player();
        const double from = clip.frames.at(5).start;
        ASSERT_EQ(seekAndRead(*editor, from, 0), 5);
        int pictures = 0;
        QObject watch;
        QObject::connect(&real, &Player::frameReady, &watch, [&] { ++pictures; });
        editor->togglePlay();
        ASSERT_TRUE(waitFor([&] { return state.currentTime() > from + 0.3; })) << "it plays";
        m_reports.clear();
        editor->togglePlay();
        // Where the player stopped, then the picture of the frame there.
        ASSERT_TRUE(waitFor([&] { return !m_reports.empty(); }));
        const int before = pictures;
        ASSERT_TRUE(waitFor([&] { return pictures > before; }));
        EXPECT_FALSE(state.isPlaying());
        const double playhead = state.currentTime();
        int atPlayhead = 0;
        while (size_t(atPlayhead) + 1 < clip.frames.size()
            && clip.frames[size_t(atPlayhead) + 1].start <= playhead + 0.0005)
            ++atPlayhead;
        const int shown = shownNumber(real, 0);
        EXPECT_EQ(shown, atPlayhead) << "paused at " << playhead;

        std::vector<Marker> markers;
        markPlayhead(markers);
        expectBoardsFollowTheEditor(exportWith(clip, markers), { shown }, 0);
        editor->teardownPlayer();
    }
    MpvPlayer::waitForTeardowns();
}

// The board the editor shows over a paused frame is the one the export draws on it. A picture
// that ends two seconds before its sound: a marker in the sound-only tail is never on screen,
// one inside the last frame is, and so is one later within a frame than the playhead, but not
// one at the same instant as the next frame's start. A picture of 120 frames a second on a
// clock of 1/600 s with B-frames, whose packets libav gives one tick: its last frame ends where
// the file says, 5/600 s after its start, and a marker in its last 6.7 ms is on it. The editor's
// playhead goes no further than the last frame's last moment, and the export's last frame ends
// at its own end, not the sound's.
TEST_F(EditorSeekExportTest, TheBoardOverAPausedFrameIsTheOneTheExportDraws)
{
    struct Row {
        const char* name;
        double seek, marker;
        int shown; // the frame the editor shows
        bool onScreen; // whether the marker is on it
    };
    const struct {
        Clip clip;
        size_t frames;
        double length; // the player's, the sound's included
        std::vector<Row> rows;
    } clips[] = {
        { make("short-picture.mp4",
              QStringList { "-f", "lavfi", "-i", numberedPicture("25", 3) } + tone(5) + kH264
                  + QStringList { "-c:a", "aac" }),
            75, 5.0,
            {
                { "in the sound's tail", 4.0, 4.0, 74, false },
                { "inside the last frame", 2.98, 2.98, 74, true }, // it shows from 2.96 to 3.0
                { "later within the frame than the playhead", 1.6, 1.63, 40, true },
                { "the same instant as the next frame's start", 1.6, 1.6395, 40, false },
            } },
        { make("coarse-clock.mp4",
              QStringList { "-f", "lavfi", "-i", numberedPicture("120", 1) } + kH264
                  + QStringList { "-bf", "3", "-video_track_timescale", "600" }),
            120, 1.0,
            {
                { "in the last frame's last 6.7 ms", 0.996, 0.996, 119, true }, // it shows from 119/120 s to 1 s
                { "at the last frame's start, later within it", 119.0 / 120, 0.997, 119, true },
            } },
    };
    const SportScoreState marked = FakeScoreboard::score(markerScore(0));
    for (const auto& [clip, count, length, rows] : clips) {
        SCOPED_TRACE(clip.path.toStdString());
        ASSERT_EQ(clip.frames.size(), count);
        const std::unique_ptr<EditorController> editor = openEditor(clip);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->player()->lastFrame());
        ASSERT_NEAR(editor->player()->duration(), length, 0.05);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const Marker marker { QUuid::createUuid(), row.marker, marked, std::nullopt };
            state.setMarkers({ marker });
            EXPECT_EQ(seekAndRead(*editor, row.seek, 0), row.shown) << "the frame the editor shows";
            EXPECT_EQ(state.liveScore() == marked, row.onScreen) << "with the marker's score over it, or not";
            const std::vector<QImage> frames = exportWith(clip, { marker });
            ASSERT_EQ(frames.size(), count);
            EXPECT_EQ(frameNumber(frames[size_t(row.shown)]), row.shown);
            EXPECT_EQ(scoreNear(frames[size_t(row.shown)], kCard), row.onScreen ? markerScore(0) : kInitialScore)
                << "the export's frame";
        }
        editor->teardownPlayer();
    }
    MpvPlayer::waitForTeardowns();
}

} // namespace
