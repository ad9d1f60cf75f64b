#include "EditorFixtures.h"
#include "Export/FakeScoreboard.h"
#include "Media/MediaTestSupport.h"

#include "Export/ExportCancelToken.h"
#include "Export/ExportManager.h"
#include "Export/ExportRequest.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Player/MpvPlayer.h"

#include <QTemporaryDir>
#include <QTransform>
#include <QUuid>

#include <algorithm>
#include <functional>

using namespace MediaTestSupport;

namespace {

// The upright picture's frame number, read where the stored picture has its bars.
int numberIn(const QImage& upright, int quarterTurns)
{
    return frameNumber(quarterTurns ? upright.transformed(QTransform().rotate(-90.0 * quarterTurns)) : upright);
}

// The scores the markers set, in time order, and the one before them: colours far apart
// also where an HLG export decoded without a conversion shows them shifted (green as yellow).
constexpr int kInitialScore = 0;
constexpr int kMarkerScores[] = { 2, 4, 3 };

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

class EditorSeekExportTest : public EditorTest {
protected:
    QTemporaryDir m_dir;
    FakeScoreboard m_scoreboard;
};

// The frame the editor shows at its playhead is the frame the export draws a marker placed
// there on: at a frame's start, 0.4 ms after it, half way, and 0.9 ms before the next frame
// (the same instant as that one's start), on camera and phone files whose frames start off
// any round time grid (a transport stream's clock started by its sound, an interlaced
// camcorder stream, a phone's uneven frame times) and on a turned HLG file. Which frame the
// player shows and which one the export changes the board on is read from the pictures, and
// both are the one ffprobe's frame times put on screen then.
TEST_F(EditorSeekExportTest, TheFrameShownIsTheFrameTheExportDrawsAMarkerOn)
{
    const QString numbered320 = QStringLiteral(
        "nullsrc=size=320x192:rate=%1:duration=3,geq=lum='if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16)':"
        "cb=128:cr=128");
    const QStringList sound { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3" };
    const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-pix_fmt", "yuv420p" };
    const struct {
        const char* name;
        const char* file;
        QStringList args;
        int quarterTurns = 0;
    } rows[] = {
        { "a transport stream whose clock its sound starts, moved by 1.0000444 s", "odd-start.ts",
            QStringList { "-f", "lavfi", "-i", numbered320.arg(50) } + sound + h264
                + QStringList { "-g", "25", "-c:a", "aac", "-output_ts_offset", "1.0000444", "-f", "mpegts" } },
        { "an interlaced camcorder .m2ts with AC-3 5.1 sound", "camcorder.m2ts",
            QStringList { "-f", "lavfi", "-i", numbered320.arg(25) } + sound + h264
                + QStringList { "-g", "12", "-flags", "+ildct+ilme", "-c:a", "ac3", "-ac", "6", "-f", "mpegts",
                    "-mpegts_m2ts_mode", "1" } },
        { "a phone's MP4 with uneven frame times", "phone.mp4",
            QStringList { "-f", "lavfi", "-i",
                numbered320.arg(30) + ",settb=1/90000,setpts='N/30/TB+if(eq(mod(N\\,4)\\,1)\\,0.012/TB\\,0)'" }
                + sound + h264 + QStringList { "-fps_mode", "passthrough", "-g", "30", "-c:a", "aac" } },
        { "an HLG MOV turned a quarter", "turned-hlg.mov",
            QStringList { "-f", "lavfi", "-i",
                QStringLiteral("nullsrc=size=192x320:rate=25:duration=3,format=yuv420p,"
                               "geq=lum='if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16)':cb=128:cr=128,"
                               "format=yuv420p10le") }
                + sound
                + QStringList { "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error:bframes=2",
                    "-color_primaries", "bt2020", "-color_trc", "arib-std-b67", "-colorspace", "bt2020nc", "-c:a",
                    "aac" },
            1 },
    };
    const struct {
        const char* name;
        std::function<double(double start, double next)> at;
    } targets[] = {
        { "a frame's start", [](double start, double) { return start; } },
        { "0.4 ms after it", [](double start, double) { return start + 0.0004; } },
        { "half way", [](double start, double next) { return (start + next) / 2; } },
        { "0.9 ms before the next frame", [](double, double next) { return next - 0.0009; } },
    };
    const QSize shown(320, 192);
    // Where the board's card is, from its place and scale in the export below: clear of the line
    // the frame numbers are read along, also in the turned picture.
    const QPoint card(48, 38);

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString clip = makeClip(m_dir.filePath(row.file), row.args);
        if (row.quarterTurns) {
            ASSERT_TRUE(setDisplayMatrix(clip, 0, 1, -1, 0)); // a quarter turn clockwise
        }
        const std::vector<double> starts = frameTimes(clip);
        ASSERT_GE(starts.size(), 60u);
        const std::optional<double> duration = MediaProbe::probe(clip).duration;
        ASSERT_TRUE(duration);
        importVideo(clip, *duration, shown.width(), shown.height());
        state.setMatchConfig(match());

        std::vector<double> reports;
        const std::unique_ptr<EditorController> editor = realEditor(reports);
        ASSERT_TRUE(editor);
        Player* real = editor->player();
        real->setFrameSize(shown);

        for (const auto& target : targets) {
            SCOPED_TRACE(target.name);
            // Three frames apart, each the first to carry a new score.
            std::vector<Marker> markers;
            std::vector<int> seen;
            for (const size_t i : { starts.size() / 5, starts.size() / 2, starts.size() * 4 / 5 }) {
                const double at = target.at(starts[i], starts[i + 1]);
                const int onScreen = int(std::upper_bound(starts.begin(), starts.end(), at,
                                             [](double time, double start) { return !MediaTime::begunBy(start, time); })
                    - starts.begin() - 1);
                reports.clear();
                editor->seekTo(at);
                ASSERT_TRUE(waitFor([&] { return !reports.empty(); })) << at;
                // Drawn again: the picture the player holds once the seek is over.
                const QSize other = real->frame().size() == shown ? shown * 2 : shown;
                real->setFrameSize(other);
                ASSERT_TRUE(waitFor([&] { return real->frame().size() == other; })) << at;
                const int number = numberIn(real->frame().scaled(shown), row.quarterTurns);
                EXPECT_EQ(number, onScreen) << "the player at " << at;
                seen.push_back(number);
                EXPECT_NEAR(state.currentTime(), at, 1e-6) << "the playhead"; // ffprobe prints microseconds
                markers.push_back({ QUuid::createUuid(), state.currentTime(),
                    FakeScoreboard::score(kMarkerScores[markers.size()]), std::nullopt });
            }

            ExportRequest request;
            request.videoPath = clip;
            request.outputPath = m_dir.filePath(QStringLiteral("out.mp4"));
            request.markers = markers;
            request.initialScore = FakeScoreboard::score(kInitialScore);
            request.scoreboardPosition = { 0.15, 0.2 };
            request.scoreboardUserScale = 0.5;
            ExportCancelToken cancel;
            const QString out = ExportManager().exportVideo(request, m_scoreboard, cancel, {});
            const std::vector<QImage> frames = decodeFrames(out, shown.width(), shown.height());
            QFile::remove(out);
            ASSERT_EQ(frames.size(), starts.size());
            for (size_t k = 0; k < seen.size(); ++k) {
                const auto first = std::find_if(frames.begin(), frames.end(),
                    [&](const QImage& frame) { return scoreNear(frame, card) == kMarkerScores[k]; });
                ASSERT_NE(first, frames.end()) << "marker " << k;
                EXPECT_EQ(numberIn(*first, row.quarterTurns), seen[k]) << "the export's board changes on frame";
            }
        }
        editor->teardownPlayer();
    }
    MpvPlayer::waitForTeardowns();
}

// A picture that ends two seconds before its sound: a marker in the sound-only tail is
// never on screen, and one inside the last frame is, in the editor as in the export. The
// editor's playhead goes no further than the last frame's last moment, and the export's last
// frame ends at its own end, not the sound's.
TEST_F(EditorSeekExportTest, TheLastFrameCarriesTheScoreTheEditorShowsOverIt)
{
    const QString clip = makeClip(m_dir.filePath(QStringLiteral("short-picture.mp4")),
        { "-f", "lavfi", "-i",
            "nullsrc=size=320x192:rate=25:duration=3,"
            "geq=lum='if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16)':cb=128:cr=128",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=5", "-c:v", "libx264", "-preset",
            "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac" });
    const std::vector<VideoPacket> packets = videoPackets(clip);
    ASSERT_EQ(packets.size(), 75u);
    const VideoPacket last = *std::max_element(
        packets.begin(), packets.end(), [](const auto& a, const auto& b) { return a.shown < b.shown; });
    const std::optional<double> duration = MediaProbe::probe(clip).duration;
    ASSERT_TRUE(duration && *duration > 4.5);
    importVideo(clip, *duration, 320, 192);
    state.setMatchConfig(match());
    std::vector<double> reports;
    const std::unique_ptr<EditorController> editor = realEditor(reports);
    ASSERT_TRUE(editor);
    Player* real = editor->player();
    ASSERT_TRUE(real->lastFrame());
    real->setFrameSize(QSize(320, 192));

    const SportScoreState marked = FakeScoreboard::score(kMarkerScores[0]);
    const struct {
        const char* name;
        double at;
        bool onScreen;
    } rows[] = {
        { "in the sound's tail", 4.0, false },
        { "inside the last frame", last.shown + last.duration / 2, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Marker marker { QUuid::createUuid(), row.at, marked, std::nullopt };
        state.setMarkers({ marker });
        reports.clear();
        editor->seekTo(row.at);
        ASSERT_TRUE(waitFor([&] { return !reports.empty(); }));
        const QSize other(640, 384);
        real->setFrameSize(other);
        ASSERT_TRUE(waitFor([&] { return real->frame().size() == other; }));
        EXPECT_EQ(frameNumber(real->frame().scaled(320, 192)), 74) << "the editor shows the last frame";
        EXPECT_EQ(state.liveScore() == marked, row.onScreen) << "with the marker's score over it, or not";
        real->setFrameSize(QSize(320, 192));

        ExportRequest request;
        request.videoPath = clip;
        request.outputPath = m_dir.filePath(QStringLiteral("out.mp4"));
        request.markers = { marker };
        request.initialScore = FakeScoreboard::score(kInitialScore);
        request.scoreboardPosition = { 0.15, 0.2 };
        request.scoreboardUserScale = 0.5;
        ExportCancelToken cancel;
        const QString out = ExportManager().exportVideo(request, m_scoreboard, cancel, {});
        const std::vector<QImage> frames = decodeFrames(out, 320, 192);
        QFile::remove(out);
        ASSERT_EQ(frames.size(), 75u);
        EXPECT_EQ(frameNumber(frames.back()), 74);
        EXPECT_EQ(scoreNear(frames.back(), QPoint(48, 38)), row.onScreen ? kMarkerScores[0] : kInitialScore)
            << "the export's last frame";
    }
    editor->teardownPlayer();
    MpvPlayer::waitForTeardowns();
}

} // namespace
