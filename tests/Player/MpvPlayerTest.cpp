#include "EventLoop.h"
#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaTime.h"
#include "Platform/Player/MpvPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using namespace MediaTestSupport;

namespace {

// Everything a player reports, in order, with the frames' pictures.
struct Recorder {
    explicit Recorder(Player& player)
    {
        QObject::connect(&player, &Player::loaded, &context, [this, &player] {
            ++loads;
            duration = player.duration();
            videoSize = player.videoSize();
        });
        QObject::connect(
            &player, &Player::failed, &context, [this](const QString& message) { failures.append(message); });
        QObject::connect(&player, &Player::timeChanged, &context, [this](double seconds) {
            times.push_back(seconds);
            timeStamps.push_back(clock.nsecsElapsed());
        });
        QObject::connect(&player, &Player::playingChanged, &context, [this](bool on) { playing.push_back(on); });
        QObject::connect(&player, &Player::ended, &context, [this] { ++ends; });
        QObject::connect(&player, &Player::frameReady, &context, [this, &player] {
            if (!player.frame().isNull())
                frames.push_back(player.frame());
        });
        clock.start();
    }
    QObject context; // the connections end with the recorder
    int loads = 0;
    double duration = 0;
    QSize videoSize;
    QStringList failures;
    std::vector<double> times;
    std::vector<qint64> timeStamps;
    std::vector<bool> playing;
    int ends = 0;
    std::vector<QImage> frames;
    QElapsedTimer clock;
};

// How far two pictures of the same size lie apart (0 to 255).
double difference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    return pictureDifference(a, b);
}

// The eight ways a display matrix shows a stored picture, as (a, b, c, d): a stored pixel
// (x, y) is shown at (a x + c y, b x + d y). Turned clockwise by none, one, two and three
// quarters, then the same after a left-right mirror.
constexpr int kMatrices[8][4] = {
    { 1, 0, 0, 1 },
    { 0, 1, -1, 0 },
    { -1, 0, 0, -1 },
    { 0, -1, 1, 0 },
    { -1, 0, 0, 1 },
    { 0, -1, -1, 0 },
    { 1, 0, 0, -1 },
    { 0, 1, 1, 0 },
};

QImage shownBy(const QImage& stored, const int (&m)[4])
{
    return stored.transformed(QTransform(m[0], m[1], m[2], m[3], 0, 0));
}

class MpvPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // Every frame has a colour of its own (red and blue follow the frame number), a
        // keyframe each second, and sound.
        s_pattern = makeClip(s_dir->filePath("pattern.mp4"),
            { "-f", "lavfi", "-i",
                "nullsrc=size=320x240:rate=30:duration=5,format=rgb24,"
                "geq=r='mod(N*16\\,256)':g='X*255/W':b='mod(N*5\\,256)'",
                "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=5", "-ac", "2", "-c:a", "aac",
                "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", "-shortest" });
        s_red = makeClip(s_dir->filePath("red.mp4"),
            { "-f", "lavfi", "-i", "color=c=red:size=320x240:rate=30:duration=5", "-c:v", "libx264", "-preset",
                "ultrafast", "-pix_fmt", "yuv420p" });
        s_blue = makeClip(s_dir->filePath("blue.mp4"),
            { "-f", "lavfi", "-i", "color=c=blue:size=160x120:rate=30:duration=1", "-c:v", "libx264", "-preset",
                "ultrafast", "-pix_fmt", "yuv420p" });
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void TearDown() override { MpvPlayer::waitForTeardowns(); }

    void shortPlaysEndOnTheFrameAtTheirPosition(bool sound);

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_pattern;
    static inline QString s_red;
    static inline QString s_blue;
};

TEST_F(MpvPlayerTest, OpensAFileAndRendersItsFirstFrameAtTheAskedSize)
{
    MpvPlayer player;
    Recorder recorder(player);
    player.setFrameSize(QSize(200, 150), 2.0);
    player.open(s_pattern);
    ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !recorder.frames.empty(); }));
    EXPECT_NEAR(recorder.duration, 5.0, 0.05);
    EXPECT_EQ(recorder.videoSize, QSize(320, 240));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(recorder.failures.isEmpty());

    const QImage first = player.frame();
    EXPECT_EQ(first.size(), QSize(200, 150));
    EXPECT_EQ(first.devicePixelRatio(), 2.0);
    EXPECT_EQ(qAlpha(first.pixel(10, 10)), 255);
    const QImage reference = decodeFrames(s_pattern, 320, 240).at(0).scaled(200, 150);
    EXPECT_LT(difference(first, reference), 8.0);

    // A new size redraws the frame shown, paused.
    player.setFrameSize(QSize(64, 48), 1.0);
    ASSERT_TRUE(waitFor([&] { return player.frame().size() == QSize(64, 48); }));
    EXPECT_EQ(player.frame().devicePixelRatio(), 1.0);

    // Opening reports no time, so the editor's playhead keeps its value: the first report
    // is a later seek's.
    player.seek(1.0);
    ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); }));
    ASSERT_EQ(recorder.times.size(), 1u);
    EXPECT_NEAR(recorder.times[0], 1.0, 0.001);
}

TEST_F(MpvPlayerTest, RefusesWhatIsNoLocalMediaFile)
{
    QFile text(s_dir->filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words, not a video\n");
    text.close();
    QFile playlist(s_dir->filePath("list.m3u8"));
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    playlist.write(("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + s_pattern.toUtf8() + "\n#EXT-X-ENDLIST\n"));
    playlist.close();
    QFile m3u(s_dir->filePath("list.m3u"));
    ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
    m3u.write(s_pattern.toUtf8() + "\nhttp://127.0.0.1:9/clip.mp4\n");
    m3u.close();
    // A container libav reads but the media layer does not open.
    const QString flv = makeClip(s_dir->filePath("clip.flv"), { "-i", s_pattern, "-c", "copy" });
    const QString pipe = s_dir->filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const QString cases[] = {
        s_dir->filePath("missing.mp4"),
        QStringLiteral("http://127.0.0.1:9/clip.mp4"),
        QStringLiteral("concat:%1|%1").arg(s_pattern),
        QStringLiteral("file://%1").arg(s_pattern),
        s_dir->path(),
        pipe,
        QStringLiteral("/dev/zero"),
        s_dir->filePath("notes.txt"),
        s_dir->filePath("list.m3u8"),
        s_dir->filePath("list.m3u"),
        flv,
    };
    for (const QString& path : cases) {
        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(QSize(64, 48));
        player.open(path);
        ASSERT_TRUE(waitFor([&] { return !recorder.failures.isEmpty(); })) << path.toStdString();
        // A file that loaded, or showed a picture, would have said so before it failed.
        EXPECT_EQ(recorder.failures.size(), 1) << path.toStdString();
        EXPECT_EQ(recorder.loads, 0) << path.toStdString();
        EXPECT_TRUE(recorder.frames.empty()) << path.toStdString();
        // Nothing plays a file that failed, not even for a moment.
        player.play();
        EXPECT_FALSE(player.isPlaying()) << path.toStdString();
        EXPECT_TRUE(recorder.playing.empty()) << path.toStdString();
    }
}

// What cameras write beside MP4 plays, as the export reads it: raw DV, MPEG program streams
// under the names DVD camcorders give them, and MXF.
TEST_F(MpvPlayerTest, PlaysCameraContainers)
{
    for (const char* name : { "tape.dv", "clip.mpg", "VTS_01_1.VOB", "MOV001.MOD", "clip.mxf" }) {
        SCOPED_TRACE(name);
        const QString clip = makeCameraClip(s_dir->filePath(name));
        const QJsonObject stored = streamsOfType(ffprobe(clip), "video").at(0);
        const QImage first
            = decodeFrames(clip, stored["width"].toInt(), stored["height"].toInt()).at(0).scaled(160, 120);
        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(QSize(160, 120));
        player.open(clip);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !recorder.frames.empty(); }));
        EXPECT_TRUE(recorder.failures.isEmpty());
        EXPECT_NEAR(recorder.duration, 1.0, 0.05);
        EXPECT_LT(difference(recorder.frames.front(), first), 12.0);
        player.play();
        ASSERT_TRUE(waitFor([&] { return !recorder.times.empty() && recorder.times.back() > 0.3; }));
        EXPECT_TRUE(recorder.failures.isEmpty());
    }
}

// When the picture's last frame is on screen, as the file's own frame times say: from its
// start for its packet's duration; also where frames are stored out of showing order. A file
// without a picture has none.
TEST_F(MpvPlayerTest, KnowsWhenTheLastFrameIsOnScreen)
{
    const QString sound = makeClip(s_dir->filePath("sound.m4a"),
        { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-c:a", "aac" });
    const auto lastFrameOf = [](const QString& clip) {
        const std::vector<VideoPacket> packets = videoPackets(clip);
        const VideoPacket last = *std::max_element(packets.begin(), packets.end(),
            [](const VideoPacket& a, const VideoPacket& b) { return a.shown < b.shown; });
        return FrameTime { last.shown, last.shown + last.duration };
    };
    const struct {
        QString clip;
        std::optional<FrameTime> lastFrame;
    } rows[] = {
        { s_pattern, lastFrameOf(s_pattern) },
        { makeUnevenClip(s_dir->filePath("uneven-end.mp4"), 2), lastFrameOf(s_dir->filePath("uneven-end.mp4")) },
        { sound, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clip.toStdString());
        MpvPlayer player;
        Recorder recorder(player);
        player.open(row.clip);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1; }));
        ASSERT_EQ(player.lastFrame().has_value(), row.lastFrame.has_value());
        if (row.lastFrame) {
            EXPECT_NEAR(player.lastFrame()->start, row.lastFrame->start, 1e-6);
            EXPECT_NEAR(player.lastFrame()->end, row.lastFrame->end, 1e-6);
        }
        player.open(s_blue);
        EXPECT_FALSE(player.lastFrame()) << "forgotten with its file";
    }
}

// A name is only ever a local file's, whatever it holds.
TEST_F(MpvPlayerTest, OpensLocalFilesWhateverTheirNames)
{
    QDir(s_dir->path()).mkdir("names");
    const QString names[] = {
        "with space #1?.mp4",
        "concat:blue.mp4",
        "http:%2F%2F127.0.0.1%2Fclip.mp4",
        "Ärger – ½.mp4",
    };
    for (const QString& name : names) {
        const QString path = s_dir->filePath("names/" + name);
        ASSERT_TRUE(QFile::copy(s_blue, path)) << name.toStdString();
        MpvPlayer player;
        Recorder recorder(player);
        player.open(path);
        EXPECT_TRUE(waitFor([&] { return recorder.loads == 1 || !recorder.failures.isEmpty(); }));
        EXPECT_EQ(recorder.loads, 1) << name.toStdString();
        EXPECT_NEAR(recorder.duration, 1.0, 0.05) << name.toStdString();
        EXPECT_TRUE(recorder.failures.isEmpty()) << name.toStdString();
    }
}

// Paused, a seek shows the frame on screen at its target: the last one that starts at or
// before it (the next one starts after it), and reports that frame's time. Also where frames
// are stored out of showing order and start at uneven times.
TEST_F(MpvPlayerTest, ExactSeekShowsTheFrameOnScreenAtItsTarget)
{
    for (const QString& clip : { s_pattern, makeUnevenClip(s_dir->filePath("uneven.mp4"), 3) }) {
        SCOPED_TRACE(clip.toStdString());
        const std::vector<QImage> decoded = decodeFrames(clip, 320, 240);
        const std::vector<double> starts = frameTimes(clip);
        ASSERT_EQ(decoded.size(), starts.size());
        ASSERT_GE(starts.size(), 90u);

        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(QSize(320, 240));
        player.open(clip);
        // Asked before the file is loaded: made once it is.
        player.seek(starts[30]);
        ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); }));
        EXPECT_NEAR(recorder.times.back(), starts[30], 1e-6);

        struct Row {
            double target;
            size_t frame;
        };
        std::vector<Row> rows;
        // On a frame, within the core's own 5 ms after it, half way, a little before the next,
        // and the same instant as the next one's start (that one); frames mid-second, just
        // before a keyframe, and the last.
        for (const size_t i : { size_t(60), size_t(29), size_t(75), size_t(89), starts.size() - 1 }) {
            const bool last = i + 1 == starts.size();
            const double next = last ? starts[i] + 0.5 : starts[i + 1];
            for (const double at : { starts[i], starts[i] + 0.003, (starts[i] + next) / 2, next - 0.002 })
                rows.push_back({ at, i });
            if (!last)
                rows.push_back({ next - MediaTime::kSameInstant / 2, i + 1 });
        }
        for (const Row& row : rows) {
            recorder.times.clear();
            player.seek(row.target);
            ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); })) << row.target;
            EXPECT_EQ(recorder.times.size(), 1u) << row.target;
            EXPECT_NEAR(recorder.times.back(), starts[row.frame], 1e-6) << row.target;
            const QImage& expected = decoded[row.frame];
            // The seek's frame may be drawn just before or after its report.
            ASSERT_TRUE(waitFor([&] {
                return player.frame().size() == QSize(320, 240) && difference(player.frame(), expected) < 6.0;
            })) << row.target
                << ": frame " << row.frame << " is shown";
            // And it stays: a new size draws again what the player holds now.
            player.setFrameSize(QSize(322, 242));
            ASSERT_TRUE(waitFor([&] { return player.frame().size() == QSize(322, 242); }));
            const QImage shown = player.frame().scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double exact = difference(shown, expected);
            EXPECT_LT(exact, 6.0) << row.target;
            for (const size_t other : { row.frame - 1, row.frame + 1, row.frame / 30 * 30 }) {
                if (other != row.frame && other < decoded.size()) {
                    EXPECT_LT(exact * 2, difference(shown, decoded[other])) << row.target << " vs frame " << other;
                }
            }
            player.setFrameSize(QSize(320, 240));
            ASSERT_TRUE(waitFor([&] { return player.frame().size() == QSize(320, 240); }));
        }
        EXPECT_TRUE(recorder.failures.isEmpty());
    }
}

// Paused, a seek shows the frame whose time span holds its target and reports that frame's
// start, in every container the editor reads, whatever the keyframe spacing, frame order and
// field coding, and across a timestamp wrap. Transport streams are where a seek by time lands
// anywhere between keyframes. Each fixture's frames show their numbers; ffmpeg's own decode
// says which frame starts when. Targets: just after a keyframe, just before it, inside a GOP.
TEST_F(MpvPlayerTest, SeeksShowTheFrameAtTheirTargetInEveryContainer)
{
    const auto h264 = [](int gop, int bFrames) {
        return QStringList { "-c:v", "libx264", "-preset", "ultrafast", "-g", QString::number(gop), "-bf",
            QString::number(bFrames), "-pix_fmt", "yuv420p" };
    };
    const QStringList interlaced { "-flags", "+ildct+ilme" }; // MBAFF, as camcorders write
    // Grain keeps each picture larger than a pack, so that every one starts a packet of its
    // own and carries its time, as camcorders' pictures do.
    const QStringList mpeg2 { "-vf", "noise=alls=12:allf=t", "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-b:v",
        "6M" };
    const struct {
        const char* name;
        const char* file;
        double seconds;
        QStringList encode;
        QSize size { 160, 96 }; // as stored
    } rows[] = {
        { "mp4, 50-frame GOP, B-frames", "gop50.mp4", 6, h264(50, 2) },
        { "mp4, 12-frame GOP, B-frames, interlaced", "interlaced.mp4", 3, h264(12, 2) + interlaced },
        { "mov, 12-frame GOP", "gop12.mov", 3, h264(12, 0) },
        { "mkv, 250-frame GOP, B-frames", "gop250.mkv", 10.4, h264(250, 2) },
        { "webm, VP9, 12-frame GOP", "vp9.webm", 3,
            { "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-g", "12" } },
        { "avi, intra-only", "mjpeg.avi", 2, { "-c:v", "mjpeg", "-q:v", "3" } },
        { "ts, 50-frame GOP, B-frames", "gop50.ts", 6, h264(50, 2) },
        { "ts, intra-only", "intra.ts", 2, h264(1, 0) },
        { "ts, 250-frame GOP, B-frames", "gop250.ts", 10.4, h264(250, 2) },
        { "m2ts, 12-frame GOP, B-frames, interlaced, AC-3 5.1 sound", "interlaced.m2ts", 3,
            QStringList {
                "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3", "-c:a", "ac3", "-ac", "6" }
                + h264(12, 2) + interlaced },
        { "ts, timestamps wrap after 2.3 s", "wrap.ts", 5, h264(50, 2) + QStringList { "-output_ts_offset", "95440" } },
        // What camcorders write besides: DV, MPEG program streams, MXF.
        { "dv, PAL", "pal.dv", 2, { "-c:v", "dvvideo", "-pix_fmt", "yuv420p" }, { 720, 576 } },
        { "mpg, MPEG-2, 12-frame GOP, B-frames", "gop12.mpg", 3, mpeg2 + QStringList { "-f", "mpeg" }, { 352, 288 } },
        { "vob, MPEG-2, 12-frame GOP, B-frames", "gop12.vob", 3, mpeg2 + QStringList { "-f", "vob" }, { 352, 288 } },
        { "mxf, MPEG-2, 12-frame GOP, B-frames", "gop12.mxf", 3, mpeg2, { 352, 288 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString clip = makeNumberedClip(s_dir->filePath(row.file), row.seconds, 25, row.encode,
            QStringLiteral("%1x%2").arg(row.size.width()).arg(row.size.height()));
        const std::vector<QImage> decoded = decodeFrames(clip, row.size.width(), row.size.height());
        const std::vector<double> starts = frameTimes(clip);
        ASSERT_EQ(decoded.size(), starts.size());
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_EQ(frameNumber(decoded[i]), int(i)) << "the fixture shows its frame numbers";
        // Keyframes by their place in showing order.
        std::vector<size_t> keyframes;
        for (const VideoPacket& packet : videoPackets(clip)) {
            const auto at = std::lower_bound(starts.begin(), starts.end(), packet.shown - 1e-6);
            if (packet.keyframe && at != starts.end())
                keyframes.push_back(size_t(at - starts.begin()));
        }
        std::sort(keyframes.begin(), keyframes.end());
        const auto key
            = std::find_if(keyframes.begin(), keyframes.end(), [&](size_t k) { return k >= starts.size() / 2; });
        ASSERT_TRUE(key != keyframes.end() && key != keyframes.begin() && *key + 1 < starts.size());
        const size_t k = *key;
        const size_t inside = k - std::max<size_t>(2, (k - *(key - 1)) / 2);
        const struct {
            double target;
            size_t frame;
        } seeks[] = {
            { starts[k] + 0.003, k },
            { (starts[inside] + starts[inside + 1]) / 2, inside },
            { starts[k] - 0.003, k - 1 },
        };

        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(QSize(160, 96));
        player.open(clip);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !player.frame().isNull(); }));
        for (const auto& seek : seeks) {
            recorder.times.clear();
            player.seek(seek.target);
            ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); })) << seek.target;
            EXPECT_NEAR(recorder.times.back(), starts[seek.frame], 2e-6) << seek.target;
            // Drawn again at another size: the picture the player holds once the seek is over.
            const QSize size = player.frame().size() == QSize(160, 96) ? QSize(320, 192) : QSize(160, 96);
            player.setFrameSize(size);
            ASSERT_TRUE(waitFor([&] { return player.frame().size() == size; })) << seek.target;
            EXPECT_EQ(frameNumber(player.frame()), int(seek.frame)) << seek.target;
        }
        EXPECT_TRUE(recorder.failures.isEmpty());
    }
}

TEST_F(MpvPlayerTest, PlaysToTheEndAndHoldsTheLastFrame)
{
    MpvPlayer player;
    Recorder recorder(player);
    player.setFrameSize(QSize(160, 120));
    player.open(s_pattern);
    // Both asked for before the file is loaded: it plays from 3.5 s.
    player.seek(3.5);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitFor([&] { return recorder.ends == 1; }));
    EXPECT_FALSE(player.isPlaying());
    ASSERT_FALSE(recorder.times.empty());
    EXPECT_GE(recorder.times.front(), 3.5 - 0.001) << "no report before the seek's";

    // The position moved forward to the end (the sound's, here), at most 30 reports a
    // second over the run, besides the seek's and the last one, which comes at once,
    // before ended(). (A gap between two reports says nothing: the last comes when it
    // comes, and a busy machine delivers them late or bunched.)
    ASSERT_GE(recorder.times.size(), 2u);
    const double run = double(recorder.timeStamps.back() - recorder.timeStamps.front()) / 1e9;
    EXPECT_LE(recorder.times.size(), size_t(run * 30) + 3) << "over " << run << " s";
    for (size_t i = 1; i < recorder.times.size(); ++i)
        EXPECT_GE(recorder.times[i], recorder.times[i - 1]);
    EXPECT_NEAR(player.time(), 5.0, 0.05);

    // keep-open: the last frame stays, and play() at the end plays nothing: the player
    // finds that out from the core and says so.
    EXPECT_FALSE(player.frame().isNull());
    recorder.playing.clear();
    player.play();
    ASSERT_TRUE(waitFor([&] { return !player.isPlaying(); }));
    EXPECT_EQ(recorder.playing, (std::vector<bool> { true, false }));

    // A seek back plays on from there to the end again; until it is reported, the player
    // said nothing more about playing.
    recorder.times.clear();
    player.seek(4.5);
    ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); }));
    EXPECT_EQ(recorder.playing, (std::vector<bool> { true, false }));
    EXPECT_EQ(recorder.ends, 1);
    player.play();
    ASSERT_TRUE(waitFor([&] { return recorder.ends == 2; }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.frame().isNull());
    EXPECT_TRUE(recorder.failures.isEmpty());
}

// A bad block on a camera card, a stretch of a transport stream overwritten with zeros: the
// player plays across it to the end, and a seek from there to a frame after the stretch
// shows that frame, paused.
TEST_F(MpvPlayerTest, PlaysAcrossADamagedStretch)
{
    // Grain keeps the file large: the stretch, longer than the demuxer searches for its sync at
    // once, is a part of it.
    const QString clip = makeNumberedClip(s_dir->filePath("damaged.ts"), 10, 25,
        { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=10", "-vf", "noise=alls=12:allf=t",
            "-c:v", "libx264", "-preset", "ultrafast", "-qp", "4", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac",
            "-f", "mpegts" });
    const double first = frameTimes(clip).front();
    ASSERT_TRUE(damageMiddle(clip, 200000, '\0'));
    std::vector<int> decodable;
    for (const QImage& frame : decodeFrames(clip, 160, 96))
        decodable.push_back(frameNumber(frame));
    ASSERT_LT(decodable.size(), 250u) << "the stretch loses frames";
    const int after = decodable[decodable.size() * 9 / 10];
    ASSERT_GT(after, 200) << "a frame after the stretch";

    MpvPlayer player;
    Recorder recorder(player);
    player.setFrameSize(QSize(160, 96));
    player.open(clip);
    ASSERT_TRUE(waitFor([&] { return recorder.loads == 1; }));
    player.seek(4.0);
    player.play();
    ASSERT_TRUE(waitFor([&] { return recorder.ends == 1; }));
    ASSERT_FALSE(recorder.times.empty());
    EXPECT_GT(recorder.times.back(), 9.5) << "played to the end";

    recorder.times.clear();
    const double target = first + after * 0.04 + 0.02;
    player.seek(target);
    ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); }));
    EXPECT_NEAR(recorder.times.back(), first + after * 0.04, 1e-3);
    player.setFrameSize(QSize(320, 192));
    ASSERT_TRUE(waitFor([&] { return player.frame().size() == QSize(320, 192); }));
    EXPECT_EQ(frameNumber(player.frame()), after);
    EXPECT_EQ(recorder.times.size(), 1u) << "a seek from the end plays nothing";
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(recorder.failures.isEmpty());
}

// Without a view nothing is rendered, and the file still plays on.
TEST_F(MpvPlayerTest, PlaysWithoutAView)
{
    MpvPlayer player;
    Recorder recorder(player);
    player.open(s_blue);
    player.play();
    ASSERT_TRUE(waitFor([&] { return recorder.ends == 1; }));
    EXPECT_NEAR(player.time(), 1.0 - 1.0 / 30, 0.02);
    EXPECT_TRUE(recorder.frames.empty());
}

// An old file's session can post nothing once open() has returned, and what it posted
// before comes ahead of anything of the new file: once the new file has loaded and shown
// its picture, anything of the old one would have been recorded.
TEST_F(MpvPlayerTest, NothingOfASupersededFileIsReported)
{
    auto isBlue = [](const QImage& frame) {
        const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
        return qBlue(centre) > 150 && qRed(centre) < 80;
    };
    MpvPlayer player;
    player.setFrameSize(QSize(160, 120));

    // Replaced at once, and after a failure that has not come yet.
    for (const QString& first : { s_red, s_dir->filePath("missing.mp4") }) {
        player.open(first);
        Recorder recorder(player);
        player.open(s_blue);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !recorder.frames.empty(); }));
        EXPECT_EQ(recorder.loads, 1);
        EXPECT_NEAR(recorder.duration, 1.0, 0.05);
        EXPECT_EQ(recorder.videoSize, QSize(160, 120));
        EXPECT_TRUE(recorder.failures.isEmpty());
        for (const QImage& frame : recorder.frames)
            EXPECT_TRUE(isBlue(frame));
    }

    // Replaced while playing, well past the new file's length.
    player.open(s_red);
    {
        Recorder recorder(player);
        player.play();
        ASSERT_TRUE(waitFor([&] { return !recorder.times.empty() && recorder.times.back() > 1.5; }));
    }
    Recorder recorder(player);
    player.open(s_blue);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.frame().isNull());
    EXPECT_EQ(player.time(), 0.0);
    ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !recorder.frames.empty(); }));
    EXPECT_TRUE(recorder.times.empty());
    EXPECT_EQ(recorder.ends, 0);
    EXPECT_FALSE(player.isPlaying());
    for (const QImage& frame : recorder.frames)
        EXPECT_TRUE(isBlue(frame));
}

// A receiver may open another file from any of the player's signals, in the middle of what
// the player is doing: the player finishes nothing of the old file, and reports only the new.
TEST_F(MpvPlayerTest, AReceiverMayOpenAnotherFileFromAnySignal)
{
    const auto isBlue = [](const QImage& frame) {
        const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
        return qBlue(centre) > 150 && qRed(centre) < 80;
    };
    enum class Signal { loaded, frameReady, timeChanged, playingChanged };
    for (const Signal signal : { Signal::loaded, Signal::frameReady, Signal::timeChanged, Signal::playingChanged }) {
        SCOPED_TRACE(int(signal));
        MpvPlayer player;
        player.setFrameSize(QSize(160, 120));
        bool opened = false;
        std::unique_ptr<Recorder> recorder;
        const auto openBlue = [&] {
            if (std::exchange(opened, true))
                return;
            player.open(s_blue);
            recorder = std::make_unique<Recorder>(player);
        };
        QObject context;
        switch (signal) {
        case Signal::loaded:
            QObject::connect(&player, &Player::loaded, &context, openBlue);
            break;
        case Signal::frameReady:
            QObject::connect(&player, &Player::frameReady, &context, [&] {
                if (!player.frame().isNull())
                    openBlue();
            });
            break;
        case Signal::timeChanged:
            QObject::connect(&player, &Player::timeChanged, &context, openBlue);
            break;
        case Signal::playingChanged:
            QObject::connect(&player, &Player::playingChanged, &context, [&](bool playing) {
                if (playing)
                    openBlue();
            });
            break;
        }
        player.open(s_red);
        player.seek(2.0);
        ASSERT_TRUE(waitFor([&] { return opened || player.time() > 0; }));
        player.play();
        ASSERT_TRUE(waitFor([&] { return opened; }));
        ASSERT_TRUE(waitFor([&] { return recorder->loads == 1 && !recorder->frames.empty(); }));
        EXPECT_TRUE(recorder->failures.isEmpty());
        for (const QImage& frame : recorder->frames)
            EXPECT_TRUE(isBlue(frame));
    }
}

// Pictures the import step accepts, as phones, mirrors, camcorders and odd encoders store
// them, at the sizes a view may ask for: each comes as the export writes it (the stored
// picture stretched by its pixel aspect and mapped by its display matrix), at exactly the
// size asked for, whatever that size, also while it plays and the size changes under it.
// An empty view gets nothing.
TEST_F(MpvPlayerTest, ShowsEveryPictureUprightAtEveryViewSize)
{
    const auto clip = [](const QString& name, const QString& picture, const QStringList& encode) {
        return makeClip(s_dir->filePath(name),
            QStringList { "-f", "lavfi", "-i", picture, "-t", "0.5", "-r", "30" } + encode
                + QStringList { "-preset", "ultrafast", "-movflags", "+faststart" });
    };
    // Red grows to the right and green downwards: each orientation looks different, and
    // the picture stays the same when scaled.
    const QString gradient
        = QStringLiteral("nullsrc=size=320x240:rate=30,format=rgb24,geq=r='X*255/W':g='Y*255/H':b=64");
    const QStringList yuv420 { "-c:v", "libx264", "-pix_fmt", "yuv420p" };
    // The encoder takes odd sizes only without subsampled colour.
    const QStringList yuv444 { "-c:v", "libx264", "-pix_fmt", "yuv444p" };
    const QString landscape = clip("landscape.mp4", gradient, yuv420);
    const QString nonSquare = clip("nonsquare.mp4", gradient, QStringList { "-vf", "setsar=4/3" } + yuv420);
    const QString odd = clip("odd.mp4", "testsrc2=size=34x18:rate=30", QStringList { "-vf", "scale=17:9" } + yuv444);
    const QString two = clip("two.mp4", "testsrc2=size=2x2:rate=30", yuv420);
    const QString one = clip("one.mp4", "color=c=red:size=2x2:rate=30", QStringList { "-vf", "scale=1:1" } + yuv444);
    const QImage landscapePicture = decodeFrames(landscape, 320, 240).at(0);
    // Pixels 4:3 as wide as high: shown 427 x 240 in square pixels, as the export writes it.
    const QSize nonSquareShown(427, 240);
    const QImage nonSquarePicture = decodeFrames(nonSquare, 320, 240)
                                        .at(0)
                                        .scaled(nonSquareShown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    struct Case {
        QString name;
        QString path;
        QSize shown;
        QImage picture; // null where too small to tell one orientation from another
        QImage stored; // what the other orientations are made of
    };
    std::vector<Case> cases;
    // Every display matrix, as a copy of a stored clip whose track header says it.
    const auto withMatrix
        = [&](const QString& name, const QString& stored, const QImage& storedPicture, const int(&m)[4]) {
              const QString path = s_dir->filePath(name + ".mp4");
              EXPECT_TRUE(QFile::copy(stored, path));
              EXPECT_TRUE(setDisplayMatrix(path, m[0], m[1], m[2], m[3])) << name.toStdString();
              const QImage picture = shownBy(storedPicture, m);
              cases.push_back({ name, path, picture.size(), picture, storedPicture });
          };
    for (int i = 0; i < 8; ++i)
        withMatrix(QStringLiteral("matrix%1").arg(i), landscape, landscapePicture, kMatrices[i]);
    withMatrix(QStringLiteral("non-square pixels, turned"), nonSquare, nonSquarePicture, kMatrices[1]);
    cases.push_back({ "non-square pixels", nonSquare, nonSquareShown, nonSquarePicture, nonSquarePicture });
    // As a phone's clip is copied with its rotation tag, a quarter turn: upright as the
    // ffmpeg CLI shows it (and as the export writes it).
    const auto tagged = [&](const QString& name, const QString& stored, int degrees) {
        return makeClip(s_dir->filePath(name),
            { "-i", stored, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(degrees) });
    };
    const QString phone = tagged("phone.mp4", landscape, 90);
    cases.push_back({ "phone", phone, { 240, 320 }, decodeFrames(phone, 240, 320).at(0), landscapePicture });
    cases.push_back({ "odd", odd, { 17, 9 }, {}, {} });
    cases.push_back({ "odd, turned", tagged("oddturned.mp4", odd, 90), { 9, 17 }, {}, {} });
    cases.push_back({ "two pixels", two, { 2, 2 }, {}, {} });
    cases.push_back({ "one pixel, turned", tagged("oneturned.mp4", one, 270), { 1, 1 }, {}, {} });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Upright, fitted into a landscape and a portrait view, stretched the other way,
        // and one-pixel and empty views.
        const QSize fittedWide = c.shown.scaled(640, 360, Qt::KeepAspectRatio);
        const QSize fittedTall = c.shown.scaled(90, 160, Qt::KeepAspectRatio);
        const std::vector<QSize> sizes { c.shown, fittedWide, fittedTall, c.shown.transposed(), { 1, 1 }, { 0, 0 },
            { 1, 40 }, { 40, 1 }, { 0, 50 } };

        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(c.shown);
        player.open(c.path);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !player.frame().isNull(); }));
        EXPECT_EQ(recorder.videoSize, c.shown);
        EXPECT_TRUE(recorder.failures.isEmpty());

        for (const QSize& size : sizes) {
            player.setFrameSize(size);
            if (size.isEmpty())
                continue; // nothing to draw: the next size shows the player still draws
            ASSERT_TRUE(waitFor([&] { return player.frame().size() == size; })) << size.width() << "x" << size.height();
            const bool aspectKept = size == c.shown || size == fittedWide || size == fittedTall;
            if (c.picture.isNull() || !aspectKept || size.width() < 40 || size.height() < 40)
                continue;
            const QImage expected = c.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double upright = difference(player.frame(), expected);
            EXPECT_LT(upright, 10.0) << size.width() << "x" << size.height();
            // No other orientation of the same picture looks like it.
            for (const auto& m : kMatrices) {
                const QImage other = shownBy(c.stored, m);
                if (other.size() != c.picture.size() || other == c.picture)
                    continue;
                EXPECT_LT(upright * 2,
                    difference(player.frame(), other.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)))
                    << size.width() << "x" << size.height();
            }
        }

        // Playing while the view's size changes at every report.
        size_t next = 0;
        QObject resizer;
        QObject::connect(
            &player, &Player::timeChanged, &resizer, [&] { player.setFrameSize(sizes[next++ % sizes.size()]); });
        player.setFrameSize(c.shown);
        player.play();
        ASSERT_TRUE(waitFor([&] { return recorder.ends == 1; }));
        EXPECT_TRUE(recorder.failures.isEmpty());
    }
}

// PQ and HLG pictures are shown as on an SDR screen, as ffmpeg's own chain tone-maps them:
// linear light at a reference white of 203 cd/m2, BT.709 primaries, the Möbius curve up to
// the transfer's peak, BT.1886 out (straight to RGB: YCbCr would clip the saturated red that
// a BT.2020 orange becomes). A mid-grey (BT.2408's 18% grey, 38% of either signal)
// stays mid-grey, a ramp of the signal rises without clipping up to 90% of it, and a colour
// keeps its hue. A 10-bit SDR picture is shown as the CLI decodes it.
TEST_F(MpvPlayerTest, ShowsHdrPicturesAsOnAnSdrScreen)
{
    // Tall enough to be mapped in bands on several threads.
    constexpr int kWidth = 512;
    constexpr int kHeight = 256;
    const struct {
        const char* name;
        const char* transfer;
        const char* primaries;
        const char* matrix;
        double peak; // the transfer's peak, in reference whites; 0 for SDR
    } rows[] = {
        { "hlg", "arib-std-b67", "bt2020", "bt2020nc", 1000.0 / 203 },
        { "pq", "smpte2084", "bt2020", "bt2020nc", 10000.0 / 203 },
        { "sdr", "bt709", "bt709", "bt709", 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // 10-bit HEVC as phones record it, stored losslessly: the upper half a grey ramp of
        // the signal from black to its top, the lower half the mid-grey beside an orange.
        const QString clip = makeClip(s_dir->filePath(QStringLiteral("%1.mp4").arg(row.name)),
            { "-f", "lavfi", "-i",
                QStringLiteral(
                    "nullsrc=size=%1x%2:rate=25:duration=0.2,format=yuv420p10le,"
                    "geq=lum='if(lt(Y\\,H/2)\\,64+876*X/(W-1)\\,if(lt(X\\,W/2)\\,%3\\,500))':"
                    "cb='if(lt(Y\\,H/2)+lt(X\\,W/2)\\,512\\,400)':cr='if(lt(Y\\,H/2)+lt(X\\,W/2)\\,512\\,640)'")
                    .arg(kWidth)
                    .arg(kHeight)
                    .arg(64 + std::lround(876 * 0.38)),
                "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error:lossless=1", "-pix_fmt",
                "yuv420p10le", "-color_range", "tv", "-color_trc", row.transfer, "-color_primaries", row.primaries,
                "-colorspace", row.matrix });
        QStringList decode { "-v", "error", "-i", clip, "-frames:v", "1" };
        if (row.peak > 0)
            decode += { "-vf",
                QStringLiteral("zscale=t=linear:npl=203,format=gbrpf32le,zscale=p=bt709,tonemap=mobius:desat=0:"
                               "peak=%1,zscale=t=bt709,format=gbrp")
                    .arg(row.peak) };
        decode += { "-f", "rawvideo", "-pix_fmt", "rgb24", "-" };
        const QByteArray raw = runTool(QStringLiteral("ffmpeg"), decode);
        ASSERT_EQ(raw.size(), kWidth * kHeight * 3);
        const auto expected
            = [&](int x, int y, int channel) { return int(quint8(raw[(y * kWidth + x) * 3 + channel])); };

        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(QSize(kWidth, kHeight));
        player.open(clip);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && player.frame().size() == QSize(kWidth, kHeight); }));
        const QImage shown = player.frame();
        const int tolerance = row.peak > 0 ? 10 : 3;
        // Each channel as ffmpeg has it; returns the green.
        const auto check = [&](int x, int y, const char* what) {
            const QRgb pixel = shown.pixel(x, y);
            const int levels[] = { qRed(pixel), qGreen(pixel), qBlue(pixel) };
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(levels[channel], expected(x, y, channel), tolerance) << what << ", channel " << channel;
            }
            return levels[1];
        };

        check(kWidth / 4, kHeight * 3 / 4, "mid-grey");
        check(kWidth * 3 / 4, kHeight * 3 / 4, "orange");
        int previous = -1;
        for (int tenth = 0; tenth <= 10; ++tenth) {
            const std::string at = "ramp at " + std::to_string(tenth * 10) + "%";
            const int level = check(int(std::lround(tenth / 10.0 * (kWidth - 1))), kHeight / 4, at.c_str());
            if (tenth <= 9) {
                EXPECT_GT(level, previous) << at << " rises";
            }
            previous = level;
        }
        EXPECT_TRUE(recorder.failures.isEmpty());
    }
}

constexpr const char* kChannels[3] = { "red", "green", "blue" };

// The mean difference in each of red, green and blue (0 to 255) between two pictures of
// the same size.
std::array<double, 3> channelDifferences(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    const QImage p = a.convertToFormat(QImage::Format_RGB888);
    const QImage q = b.convertToFormat(QImage::Format_RGB888);
    std::array<double, 3> sums {};
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width() * 3; ++x)
            sums[size_t(x % 3)] += std::abs(int(p.constScanLine(y)[x]) - int(q.constScanLine(y)[x]));
    for (double& sum : sums)
        sum /= std::max(1.0, double(p.width()) * p.height());
    return sums;
}

// Space tapped twice on a paused frame of phone-like HEVC (2 s between keyframes, B-frames,
// 10 bits; with sound and without, where the player left behind by paused seeks, its video
// off, has nothing to play): however short the play (paused before the core has reached the
// paused frame, once it shows its first frame, or a few frames on), once paused the picture
// is the frame at the reported position as ffmpeg decodes it, and it stays.
TEST_F(MpvPlayerTest, AShortPlayFromAPausedFrameEndsOnTheFrameAtItsPosition)
{
    for (const bool sound : { true, false }) {
        SCOPED_TRACE(sound ? "with sound" : "without sound");
        ASSERT_NO_FATAL_FAILURE(shortPlaysEndOnTheFrameAtTheirPosition(sound));
    }
}

void MpvPlayerTest::shortPlaysEndOnTheFrameAtTheirPosition(bool sound)
{
    QStringList encode;
    if (sound)
        encode = { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=6", "-c:a", "aac", "-shortest" };
    encode += { "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
        "log-level=error:keyint=60:min-keyint=60:bframes=3", "-pix_fmt", "yuv420p10le" };
    const QString clip
        = makeNumberedClip(s_dir->filePath(sound ? "phone.mp4" : "silent-phone.mp4"), 6, 30, encode, "320x240");
    const std::vector<QImage> decoded = decodeFrames(clip, 320, 240);
    const std::vector<double> starts = frameTimes(clip);
    ASSERT_EQ(decoded.size(), starts.size());
    ASSERT_GE(starts.size(), 170u);
    const auto frameAt = [&](double seconds) {
        const auto after = std::upper_bound(starts.begin(), starts.end(), MediaTime::latestBegunBy(seconds));
        return size_t(std::max<std::ptrdiff_t>(0, after - starts.begin() - 1));
    };

    MpvPlayer player;
    Recorder recorder(player);
    player.setFrameSize(QSize(320, 240));
    player.open(clip);
    ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && player.shownFrame(); }));

    // When the second tap comes: at once, at the first picture play shows, or once the position
    // has moved on by some frames.
    enum class Pause { atOnce, atFirstPicture, afterFrames };
    const struct {
        size_t from;
        Pause when;
        int frames = 0;
    } rows[] = {
        { 37, Pause::atOnce }, { 37, Pause::atFirstPicture }, { 37, Pause::afterFrames, 3 },
        { 101, Pause::atOnce }, { 101, Pause::afterFrames, 1 }, { 101, Pause::afterFrames, 10 },
        { 131, Pause::atFirstPicture }, { 131, Pause::atOnce }, { 75, Pause::afterFrames, 6 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "from frame " << row.from << ", pause " << int(row.when) << " after "
                                        << row.frames << " frames");
        // A marker row's click: the picture settles on its frame.
        player.seek(starts[row.from] + 0.005);
        ASSERT_TRUE(waitFor([&] {
            return player.shownFrame() && std::abs(player.time() - starts[row.from]) < 1e-6
                && frameNumber(player.frame()) == int(row.from);
        }));

        const size_t picturesBefore = recorder.frames.size();
        player.play();
        if (row.when == Pause::atFirstPicture) {
            ASSERT_TRUE(waitFor([&] { return recorder.frames.size() > picturesBefore; }));
        } else if (row.when == Pause::afterFrames) {
            ASSERT_TRUE(waitFor([&] { return player.time() >= starts[row.from + size_t(row.frames)] - 1e-6; }));
        }
        player.pause();
        ASSERT_TRUE(waitFor([&] { return player.shownFrame().has_value(); })) << "no paused picture came";

        const size_t at = frameAt(player.time());
        EXPECT_GE(at, row.from) << "the position went back";
        EXPECT_TRUE(player.shownFrame()->onScreenAt(player.time()));
        EXPECT_EQ(frameNumber(player.frame()), int(at)) << "at " << player.time() << " s";
        EXPECT_LT(difference(player.frame(), decoded[at]), 8.0);

        // And it stays: a later round trip to the reader brings the same frame.
        const double time = player.time();
        player.setFrameSize(QSize(322, 242));
        ASSERT_TRUE(waitFor([&] { return player.frame().size() == QSize(322, 242); }));
        EXPECT_EQ(player.time(), time);
        EXPECT_EQ(frameNumber(player.frame()), int(at));
        player.setFrameSize(QSize(320, 240));
        ASSERT_TRUE(waitFor([&] { return player.frame().size() == QSize(320, 240); }));
    }
    EXPECT_TRUE(recorder.failures.isEmpty());
    EXPECT_EQ(recorder.ends, 0) << "no play reached the end";
}

// Paused, the picture comes from the export's reader; playing, from the player's own
// decoder: the same frame looks the same both ways, within 2 levels on average in each of
// red, green and blue, for the matrices, ranges, primaries and transfers cameras write,
// tagged or not (untagged, BT.601 below HD sizes and BT.709 from them), HDR tone mapped,
// scaled to the view. SDR frames have the colours ffmpeg gives them with the matrix they
// call for. Colour bars and moving shapes, the frame's number in a band at the top.
TEST_F(MpvPlayerTest, PausedAndPlayingPicturesOfAFrameAgree)
{
    // A second of colour bars and moving shapes at `width` x `height`, the frame's number in a
    // band over the top twelfth (made without an alpha plane, which geq would leave clear).
    const auto picture = [](int width, int height) {
        return QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=1,format=yuv420p[bars];"
                              "nullsrc=size=%1x%3:rate=25:duration=1,format=yuv420p,"
                              "geq=lum='if(mod(floor(N/pow(2\\,floor(X*10/W)))\\,2)\\,235\\,16)':cb=128:cr=128[band];"
                              "[bars][band]overlay")
            .arg(width)
            .arg(height)
            .arg(height / 12);
    };
    const QStringList x264 { "-c:v", "libx264", "-preset", "ultrafast" };
    const QStringList x265 { "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error" };
    const struct {
        const char* name;
        const char* file;
        QString source;
        QStringList encode;
        const char* matrix; // as ffmpeg's scale names the one the frames call for; HDR: none
    } rows[] = {
        { "BT.601 625 lines", "bt601-625.mp4", picture(720, 576),
            x264 + QStringList { "-colorspace", "bt470bg", "-color_primaries", "bt470bg", "-color_trc", "gamma28" },
            "bt470" },
        { "BT.601 525 lines", "bt601-525.mp4", picture(720, 480),
            x264
                + QStringList { "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc",
                    "smpte170m" },
            "smpte170m" },
        { "PAL DV, untagged", "pal.dv", picture(720, 576), { "-c:v", "dvvideo" }, "bt601" },
        { "below HD, untagged", "bars-sdr.mp4", picture(640, 384), x264, "bt601" },
        { "BT.709", "bt709.mp4", picture(640, 384),
            x264 + QStringList { "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709" },
            "bt709" },
        { "HD, untagged", "hd.mp4", picture(1280, 720), x264, "bt709" },
        // As phones write it.
        { "full range", "full.mp4", picture(640, 384) + ",format=yuvj420p",
            x264
                + QStringList { "-color_range", "pc", "-colorspace", "bt470bg", "-color_primaries", "bt470bg",
                    "-color_trc", "smpte170m" },
            "bt470" },
        { "HLG", "bars-hlg.mov", picture(640, 384) + ",format=yuv420p10le",
            x265
                + QStringList { "-color_primaries", "bt2020", "-color_trc", "arib-std-b67", "-colorspace", "bt2020nc" },
            nullptr },
        { "PQ", "bars-pq.mov", picture(640, 384) + ",format=yuv420p10le",
            x265 + QStringList { "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc" },
            nullptr },
    };
    const QSize view(320, 192);
    const auto numberOf = [&](const QImage& frame) { return frameNumber(frame.copy(0, 0, view.width(), 12)); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString clip
            = makeClip(s_dir->filePath(row.file), QStringList { "-f", "lavfi", "-i", row.source } + row.encode);
        const std::vector<double> starts = frameTimes(clip);
        MpvPlayer player;
        Recorder recorder(player);
        player.setFrameSize(view);
        player.open(clip);
        ASSERT_TRUE(waitFor([&] { return recorder.loads == 1 && !player.frame().isNull(); }));
        std::vector<std::pair<int, QImage>> playing;
        QObject watch;
        QObject::connect(&player, &Player::frameReady, &watch, [&] {
            if (player.isPlaying() && numberOf(player.frame()) >= 0)
                playing.push_back({ numberOf(player.frame()), player.frame() });
        });
        player.play();
        // Twelve frames, or as many as play shows before the end.
        ASSERT_TRUE(waitFor([&] { return playing.size() >= 12 || recorder.ends > 0; }));
        player.pause();
        ASSERT_TRUE(waitFor([&] { return !player.isPlaying(); }));
        ASSERT_GE(playing.size(), 4u);
        for (const size_t i : { playing.size() / 4, playing.size() / 2, playing.size() - 1 }) {
            const auto& [number, played] = playing[i];
            SCOPED_TRACE(number);
            recorder.times.clear();
            player.seek(starts[size_t(number)]);
            ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); }));
            ASSERT_EQ(numberOf(player.frame()), number);
            const std::array<double, 3> apart = channelDifferences(played, player.frame());
            for (size_t c = 0; c < 3; ++c)
                EXPECT_LE(apart[c], 2.0) << "levels apart on average in " << kChannels[c];
        }
        // The right colours, not only the same: those of the last frame shown.
        if (row.matrix) {
            const int number = playing.back().first;
            const std::vector<QImage> converted
                = decodeFrames(clip, view.width(), view.height(), QLatin1String(row.matrix));
            ASSERT_GT(converted.size(), size_t(number));
            ASSERT_EQ(numberOf(converted[size_t(number)]), number);
            const std::array<double, 3> off = channelDifferences(converted[size_t(number)], player.frame());
            for (size_t c = 0; c < 3; ++c)
                EXPECT_LE(off[c], 2.0) << "levels from ffmpeg's colours on average in " << kChannels[c];
        }
        EXPECT_TRUE(recorder.failures.isEmpty());
    }
}

// Players made and dropped at every stage, as the editor comes and goes; the sanitizers
// report any leak or misuse at the end of the run.
TEST_F(MpvPlayerTest, DestroyedAtAnyStage)
{
    enum class Stage { opening, loaded, playing, seeking, reopened };
    for (int round = 0; round < 2; ++round) {
        for (const Stage stage : { Stage::opening, Stage::loaded, Stage::playing, Stage::seeking, Stage::reopened }) {
            auto player = std::make_unique<MpvPlayer>();
            Recorder recorder(*player);
            player->setFrameSize(QSize(160, 120));
            player->open(s_pattern);
            if (stage != Stage::opening) {
                ASSERT_TRUE(waitFor([&] { return recorder.loads == 1; }));
            }
            if (stage == Stage::playing) {
                player->play();
                ASSERT_TRUE(waitFor([&] { return !recorder.times.empty(); }));
            } else if (stage == Stage::seeking) {
                player->seek(2.5);
                player->seek(4.0);
            } else if (stage == Stage::reopened) {
                player->open(s_blue);
            }
            player.reset();
        }
    }
    MpvPlayer::waitForTeardowns();
}

} // namespace
