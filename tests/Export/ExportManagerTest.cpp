#include "Export/FakeScoreboard.h"
#include "Media/MediaTestSupport.h"
#include "Platform/HandWrittenPng.h"

#include "Export/ExportError.h"
#include "Export/ExportManager.h"
#include "Models/ScoringEngine.h"
#include "Templates/TemplateRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace MediaTestSupport;

namespace {

Marker marker(double time, qint64 points)
{
    return { QUuid::createUuid(), time, FakeScoreboard::score(points), std::nullopt };
}

bool isBlack(const QImage& frame, QPoint at)
{
    const QColor c = frame.pixelColor(at);
    return c.red() < 24 && c.green() < 24 && c.blue() < 24;
}

struct Options {
    ExportFormat format = ExportFormat::h264;
    ExportPreset preset = ExportPreset::original;
    std::vector<Marker> markers;
    QPointF position { 0.5, 0.5 };
    double userScale = 1;
    double trimStart = 0;
    std::optional<double> trimEnd;
    std::optional<QString> watermark;
    WatermarkCorner corner = WatermarkCorner::bottomRight;
    std::function<void(double)> onProgress;
};

class ExportManagerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A flat grey clip of `frames` frames at 25 fps, of `size` ("320x240").
    QString greyClip(const QString& name, const char* size, int frames) const
    {
        return makeClip(path(name),
            { "-f", "lavfi", "-i",
                QStringLiteral("color=gray:size=%1:rate=25:duration=%2").arg(QLatin1String(size)).arg(frames / 25.0),
                "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" });
    }

    ExportRequest request(const QString& source, const Options& o, const QString& output) const
    {
        ExportRequest r;
        r.videoPath = source;
        r.outputPath = path(output);
        r.format = o.format;
        r.preset = o.preset;
        r.markers = o.markers;
        r.initialScore = FakeScoreboard::score(0);
        r.scoreboardPosition = o.position;
        r.scoreboardUserScale = o.userScale;
        r.trimStart = o.trimStart;
        r.trimEnd = o.trimEnd;
        r.watermarkPath = o.watermark;
        r.watermarkCorner = o.corner;
        return r;
    }

    QString exportClip(const QString& source, const Options& o, const QString& output = QStringLiteral("out.mp4"))
    {
        m_progress.clear();
        ExportCancelToken cancel;
        m_cancel = &cancel;
        return ExportManager().exportVideo(request(source, o, output), m_scoreboard, cancel, [&](double p) {
            m_progress.push_back(p);
            if (o.onProgress)
                o.onProgress(p);
        });
    }

    QString exportError(const QString& source, const Options& o, const QString& output = QStringLiteral("out.mp4"))
    {
        try {
            exportClip(source, o, output);
        } catch (const ExportError& e) {
            return e.errorDescription();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir m_dir;
    FakeScoreboard m_scoreboard;
    std::vector<double> m_progress;
    ExportCancelToken* m_cancel = nullptr; // the token of the export running
};

TEST_F(ExportManagerTest, EachFrameShowsTheScoreInForce)
{
    const QString source = makeTestClip(path("src.mp4"), "320x240", 2, 25, true);
    Options o;
    // Out of order, with a tie at 1.0 s that the first in the list wins. A frame carries the
    // score in force while it is on screen: the marker at 0.5 s, inside the frame shown from
    // 0.48 s, changes that frame; the one at 1.0 s, a frame's start, the frame from there.
    o.markers = { marker(1.0, 2), marker(0.5, 1), marker(1.0, 3) };
    const QString out = exportClip(source, o);
    EXPECT_EQ(out, path("out.mp4"));

    const auto frames = decodeFrames(out, 320, 240);
    ASSERT_EQ(frames.size(), 50u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const double end = (i + 1) / 25.0;
        const int want = end <= 0.5 ? 0 : end <= 1.0 ? 1 : 2;
        EXPECT_EQ(FakeScoreboard::scoreShown(frames[i], { 160, 120 }), want) << "frame " << i;
    }
    EXPECT_EQ(m_scoreboard.draws, 3); // once per distinct score
}

TEST_F(ExportManagerTest, TrimSpanStartsAtZeroAndReportsProgressByTheRule)
{
    const QString source = makeTestClip(path("src.mp4"), "320x240", 2, 25, true);
    Options o;
    o.markers = { marker(0.2, 4) }; // before the trim start: in force from the first frame
    o.trimStart = 0.6;
    o.trimEnd = 1.4;
    const QString out = exportClip(source, o);

    const auto frames = decodeFrames(out, 320, 240);
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(FakeScoreboard::scoreShown(frames.front(), { 160, 120 }), 4);
    const QJsonObject probe = ffprobe(out);
    const QJsonObject v = streamsOfType(probe, "video").at(0);
    EXPECT_NEAR(v["start_time"].toString().toDouble(), 0.0, 0.001);
    EXPECT_NEAR(probe["format"].toObject()["duration"].toString().toDouble(), 0.8, 0.06);

    // 20 expected frames: one call per whole percent, never above 0.95 before the end.
    ASSERT_EQ(m_progress.size(), 21u);
    for (size_t i = 0; i + 1 < m_progress.size(); ++i) {
        EXPECT_LE(m_progress[i], 0.95);
        if (i) {
            EXPECT_GE(m_progress[i], m_progress[i - 1]);
        }
    }
    EXPECT_DOUBLE_EQ(m_progress[0], 0.05);
    EXPECT_DOUBLE_EQ(m_progress[19], 0.95); // the last frame: not 1.0 before the file is finished
    EXPECT_EQ(m_progress.back(), 1.0);
    EXPECT_EQ(std::count(m_progress.begin(), m_progress.end(), 1.0), 1);
}

TEST_F(ExportManagerTest, FlashAndBeepStayTogetherAfterATrim)
{
    const QString source = makeClip(path("sync.mp4"),
        { "-f", "lavfi", "-i",
            "color=black:size=160x120:rate=25:duration=3,"
            "drawbox=color=white:thickness=fill:enable='between(t,1.5,1.539)'",
            "-f", "lavfi", "-i",
            "aevalsrc='if(between(t,1.5,1.6),0.8*sin(2*PI*1000*t),0)':sample_rate=48000:duration=3", "-c:v", "libx264",
            "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac" });
    Options o;
    o.position = { 0.2, 0.2 };
    o.trimStart = 0.5;
    const QString out = exportClip(source, o);

    const auto frames = decodeFrames(out, 160, 120);
    int flash = -1;
    for (size_t i = 0; i < frames.size() && flash < 0; ++i)
        if (qGray(frames[i].pixel(140, 100)) > 128)
            flash = int(i);
    const auto samples = decodeAudio(out);
    long beep = -1;
    for (size_t i = 0; i < samples.size() && beep < 0; i += 2)
        if (std::abs(samples[i]) > 0.3f)
            beep = long(i / 2);
    ASSERT_GE(flash, 0);
    ASSERT_GE(beep, 0);
    EXPECT_NEAR(flash / 25.0, 1.0, 0.041);
    EXPECT_NEAR(beep / 44100.0, 1.0, 0.041);
}

TEST_F(ExportManagerTest, MixesEveryAudioStreamAtUnityGain)
{
    // A mono tone at 48 kHz beside a silent stereo track at 44.1 kHz.
    const QString source = makeClip(path("two.mp4"),
        { "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=1", "-f", "lavfi", "-i",
            "anullsrc=sample_rate=44100:channel_layout=stereo", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-t", "1",
            "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" });
    const QString out = exportClip(source, {});

    const QJsonObject probe = ffprobe(out);
    const auto audio = streamsOfType(probe, "audio");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]["codec_name"].toString(), "aac");
    EXPECT_EQ(audio[0]["sample_rate"].toString(), "44100");
    EXPECT_EQ(audio[0]["channels"].toInt(), 2);

    const auto samples = decodeAudio(out);
    ASSERT_GT(samples.size(), 44100u);
    double left = 0, right = 0;
    const size_t begin = 2 * 4410, end = 2 * 39690; // away from the ends
    for (size_t i = begin; i < end; i += 2) {
        left += samples[i] * samples[i];
        right += samples[i + 1] * samples[i + 1];
    }
    const double n = (end - begin) / 2.0;
    const double sourceRms = 0.125 / std::sqrt(2.0); // lavfi's sine has amplitude 1/8
    EXPECT_NEAR(std::sqrt(left / n), sourceRms, sourceRms * 0.1);
    EXPECT_NEAR(std::sqrt(right / n), sourceRms, sourceRms * 0.1);
}

// A transport stream of two programs, each a picture with a tone of its own: the export mixes
// the sound of the (first) video's program alone, also where a program of other sound comes
// first. Without programs, or where the video's program carries no sound, every track is mixed.
TEST_F(ExportManagerTest, MixesOnlyTheSoundOfTheVideosProgram)
{
    constexpr double kFirst = 440, kSecond = 1000; // the programs' tones
    const QStringList inputs { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=1", "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=1").arg(kFirst), "-f", "lavfi", "-i",
        "testsrc=size=160x96:rate=25:duration=1", "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=1").arg(kSecond) };
    const QStringList coding { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-f", "mpegts" };
    struct Case {
        const char* name;
        QStringList layout;
        bool secondHeard;
    };
    const Case cases[] = {
        { "two programs",
            { "-map", "0:v", "-map", "1:a", "-map", "2:v", "-map", "3:a", "-program", "title=One:st=0:st=1", "-program",
                "title=Two:st=2:st=3" },
            false },
        { "after a program of sound alone",
            { "-map", "0:v", "-map", "1:a", "-map", "2:v", "-map", "3:a", "-program", "title=One:st=3", "-program",
                "title=Two:st=0:st=1", "-program", "title=Three:st=2" },
            false },
        { "one program, two tracks", { "-map", "0:v", "-map", "1:a", "-map", "3:a" }, true },
        { "the video in a program without sound",
            { "-map", "0:v", "-map", "1:a", "-map", "2:v", "-map", "3:a", "-program", "title=One:st=0", "-program",
                "title=Two:st=1:st=2", "-program", "title=Three:st=3" },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source
            = makeClip(path(QStringLiteral("%1.ts").arg(c.name).replace(' ', '-')), inputs + c.layout + coding);
        const QString out = exportClip(source, {}, QStringLiteral("%1.mp4").arg(c.name));
        ASSERT_EQ(streamsOfType(ffprobe(out), "audio").size(), 1u);
        const std::vector<float> samples = decodeAudio(out);
        ASSERT_GT(samples.size(), 2u * kDecodedAudioRate * 8 / 10);
        // Half a second from 0.2 s on, clear of the ends: lavfi's sine has amplitude 1/8.
        const size_t from = kDecodedAudioRate / 5;
        EXPECT_NEAR(fitTone(samples, from, int(kFirst / 2), kFirst, 0).amplitude, 0.125, 0.02);
        EXPECT_NEAR(fitTone(samples, from, int(kSecond / 2), kSecond, 0).amplitude, c.secondHeard ? 0.125 : 0, 0.02);
    }
}

TEST_F(ExportManagerTest, NoAudioStreamGivesVideoOnly)
{
    const QString source = makeTestClip(path("silent.mp4"), "160x120", 0.4, 25, false);
    const QString out = exportClip(source, {});
    const QJsonObject probe = ffprobe(out);
    EXPECT_TRUE(streamsOfType(probe, "audio").empty());
    EXPECT_EQ(streamsOfType(probe, "video").size(), 1u);
}

TEST_F(ExportManagerTest, FormatsWriteTheirCodecContainerAndEvenSize)
{
    const QString plain = makeTestClip(path("plain.mp4"), "320x240", 0.4, 25, true);
    const QString odd = makeTestClip(path("odd.mp4"), "321x181", 0.4, 25, false);
    struct Case {
        ExportFormat format;
        QString source;
        const char* codec;
        const char* tag;
        const char* container;
        int width, height;
        const char* pixels;
    };
    const Case cases[] = {
        { ExportFormat::h264, plain, "h264", "avc1", "mp4", 320, 240, "yuv420p" },
        { ExportFormat::hevc, plain, "hevc", "hvc1", "mp4", 320, 240, "yuv420p" },
        { ExportFormat::prores, plain, "prores", "apcn", "mov", 320, 240, "yuv422p10le" },
        { ExportFormat::h264, odd, "h264", "avc1", "mp4", 320, 180, "yuv420p" },
        { ExportFormat::prores, odd, "prores", "apcn", "mov", 320, 180, "yuv422p10le" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("out%1.%2").arg(n++).arg(fileExtension(c.format));
        Options o;
        o.format = c.format;
        const QString out = exportClip(c.source, o, name);
        EXPECT_TRUE(out.endsWith(name));
        const QJsonObject probe = ffprobe(out);
        const auto video = streamsOfType(probe, "video");
        ASSERT_EQ(video.size(), 1u) << c.codec;
        EXPECT_EQ(video[0]["codec_name"].toString(), c.codec);
        EXPECT_EQ(video[0]["codec_tag_string"].toString(), c.tag);
        EXPECT_EQ(video[0]["width"].toInt(), c.width) << c.codec;
        EXPECT_EQ(video[0]["height"].toInt(), c.height) << c.codec;
        EXPECT_EQ(video[0]["pix_fmt"].toString(), c.pixels);
        EXPECT_TRUE(probe["format"].toObject()["format_name"].toString().contains(c.container));
        if (c.format == ExportFormat::prores) {
            EXPECT_EQ(video[0]["profile"].toString(), "Standard");
        }
    }
}

// The sizes and bars of every preset are the plan's (ExportPlanTest); one real encode shows
// the frames are shaped by it: the picture scaled into its place, black bars around it.
TEST_F(ExportManagerTest, PresetsFitThePictureWithBlackBars)
{
    const QString source = makeTestClip(path("src.mp4"), "320x240", 0.12, 25, false);
    Options o;
    o.preset = ExportPreset::instagram916;
    o.position = { 0.5, 0.95 };
    o.userScale = 0.1; // keeps the scoreboard small at 3.4 times the source's width
    const QString out = exportClip(source, o);
    const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
    EXPECT_EQ(v["width"].toInt(), 1080);
    EXPECT_EQ(v["height"].toInt(), 1920);
    const auto frames = decodeFrames(out, 1080, 1920);
    ASSERT_FALSE(frames.empty());
    // The picture: 810 high at y 554.
    for (const QPoint bar : { QPoint(540, 300), QPoint(540, 1620) })
        EXPECT_TRUE(isBlack(frames[0], bar)) << bar.y();
    EXPECT_FALSE(isBlack(frames[0], { 540, 600 }));
}

TEST_F(ExportManagerTest, RotatedSourceIsWrittenUpright)
{
    const QString plain = makeTestClip(path("plain.mp4"), "320x240", 0.2, 25, false);
    const QString rotated
        = makeClip(path("rotated.mp4"), { "-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90" });
    Options o;
    o.position = { 0.5, 0.2 };
    const QString out = exportClip(rotated, o);

    const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
    EXPECT_EQ(v["width"].toInt(), 240);
    EXPECT_EQ(v["height"].toInt(), 320);
    EXPECT_FALSE(v.contains("side_data_list")); // no display matrix left to apply

    // The CLI shows the source turned by its matrix; ours must look the same, no matrix.
    const auto expected = decodeFrames(rotated, 240, 320);
    const auto actual = decodeFrames(out, 240, 320);
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(actual.empty());
    for (const QPoint p : { QPoint(30, 200), QPoint(200, 300), QPoint(120, 250) }) {
        const QColor a = actual[0].pixelColor(p), e = expected[0].pixelColor(p);
        EXPECT_LT(std::abs(a.red() - e.red()) + std::abs(a.green() - e.green()) + std::abs(a.blue() - e.blue()), 60);
    }
    // The card centred at (0.5, 0.2) of the upright frame.
    EXPECT_EQ(FakeScoreboard::scoreShown(actual[0], { 120, 64 }), 0);
}

TEST_F(ExportManagerTest, WatermarkSitsInItsCorner)
{
    const QString source = greyClip(QStringLiteral("grey.mp4"), "320x240", 3);
    QImage mark(40, 20, QImage::Format_RGB32); // landscape: drawn 28.8 x 14.4 on 320 x 240
    mark.fill(Qt::red);
    ASSERT_TRUE(mark.save(path("mark.png")));
    struct Case {
        WatermarkCorner corner;
        QPointF centre;
    };
    const Case cases[] = {
        { WatermarkCorner::topLeft, { 20 + 14.4, 20 + 7.2 } },
        { WatermarkCorner::topRight, { 320 - 20 - 14.4, 20 + 7.2 } },
        { WatermarkCorner::bottomLeft, { 20 + 14.4, 240 - 20 - 7.2 } },
        { WatermarkCorner::bottomRight, { 320 - 20 - 14.4, 240 - 20 - 7.2 } },
    };
    for (const Case& c : cases) {
        Options o;
        o.watermark = path("mark.png");
        o.corner = c.corner;
        const QString out = exportClip(source, o);
        const auto frames = decodeFrames(out, 320, 240);
        ASSERT_FALSE(frames.empty());
        const QPoint centre = c.centre.toPoint();
        EXPECT_EQ(FakeScoreboard::scoreShown(frames[0], centre), 0) << int(c.corner); // red, like score 0
        // Just outside the box on the side of the frame's centre: the grey source.
        const QPoint outside = centre + QPoint(centre.x() < 160 ? 20 : -20, centre.y() < 120 ? 12 : -12);
        EXPECT_EQ(FakeScoreboard::scoreShown(frames[0], outside), -1) << int(c.corner);
        QFile::remove(out);
    }
}

// A flat picture as image tools write it (a 1-bit palette PNG of one colour) is exported in
// that colour, not as the grey checkerboard Qt's scaling of such pictures makes.
TEST_F(ExportManagerTest, AOneBitPaletteWatermarkKeepsItsColour)
{
    const QString source = greyClip(QStringLiteral("grey.mp4"), "320x240", 1);
    ASSERT_TRUE(HandWrittenPng::write(path("mark.png"), { 200, 100 }, 1, HandWrittenPng::palette, QByteArray(25, '\0'),
        QByteArray("\xff\x00\xff", 3)));
    Options o;
    o.watermark = path("mark.png");
    o.corner = WatermarkCorner::topLeft; // drawn 28.8 x 14.4 at (20, 20)
    const auto frames = decodeFrames(exportClip(source, o), 320, 240);
    ASSERT_FALSE(frames.empty());
    for (const QPoint at : { QPoint(26, 24), QPoint(34, 27), QPoint(42, 30) }) {
        const QColor c = frames[0].pixelColor(at);
        EXPECT_TRUE(c.red() > 220 && c.green() < 40 && c.blue() > 220)
            << at.x() << "," << at.y() << ": " << c.name().toStdString();
    }
}

// The board's canvas stays inside the frame: where it would cross an edge it is moved in,
// where it is larger than the frame it is centred. The card (100 x 40 in a 120 x 60 canvas
// at scale 1) shows whole, or as much of it as the frame holds.
TEST_F(ExportManagerTest, TheBoardStaysInsideTheFrame)
{
    const QString portrait = greyClip(QStringLiteral("portrait.mp4"), "180x320", 1);
    const QString small = greyClip(QStringLiteral("small.mp4"), "320x180", 1);
    const struct {
        const char* name;
        QString source;
        QSize size;
        QPointF position;
        double userScale;
        QRect card;
    } rows[] = {
        // Centre (27, 32): the canvas would reach 33 px past the left edge.
        { "default place on a portrait video", portrait, { 180, 320 }, { 0.15, 0.10 }, 1, { 10, 12, 100, 40 } },
        { "near the bottom-right corner", small, { 320, 180 }, { 0.95, 0.95 }, 1, { 210, 130, 100, 40 } },
        // 240 x 120 on a frame 180 wide: centred across, moved down from the top.
        { "wider than the frame", portrait, { 180, 320 }, { 0.15, 0.10 }, 2, { 0, 20, 180, 80 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Options o;
        o.position = row.position;
        o.userScale = row.userScale;
        const QString out = exportClip(row.source, o);
        const auto frames = decodeFrames(out, row.size.width(), row.size.height());
        ASSERT_FALSE(frames.empty());
        QRect card;
        for (int y = 0; y < row.size.height(); ++y)
            for (int x = 0; x < row.size.width(); ++x)
                if (FakeScoreboard::scoreShown(frames[0], { x, y }) == 0)
                    card |= QRect(x, y, 1, 1);
        // Within a pixel at each edge: the chroma of 4:2:0 is shared by pairs of pixels.
        EXPECT_NEAR(card.left(), row.card.left(), 1);
        EXPECT_NEAR(card.top(), row.card.top(), 1);
        EXPECT_NEAR(card.right(), row.card.right(), 1);
        EXPECT_NEAR(card.bottom(), row.card.bottom(), 1);
        QFile::remove(out);
    }
}

TEST_F(ExportManagerTest, TemplateDrawsTheScoreboardWithTheMatchLogo)
{
    const QString source = greyClip(QStringLiteral("grey.mp4"), "640x360", 2);
    QImage logo(32, 32, QImage::Format_RGB32);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(path("logo.png")));
    MatchConfig config;
    config.numberOfSets = 3;
    config.team1.player1 = QStringLiteral("Ana");
    config.team2.player1 = QStringLiteral("Bea");
    config.logoURL = QUrl::fromLocalFile(path("logo.png"));
    ExportRequest r = request(source, {}, QStringLiteral("out.mp4"));
    r.config = config;
    r.templateID = TemplateID::classic;
    r.initialScore = ScoringEngine::getInitialScore(config);
    ExportCancelToken cancel;
    const QString out = ExportManager().exportVideo(r, cancel, nullptr);

    const auto frames = decodeFrames(out, 640, 360);
    ASSERT_EQ(frames.size(), 2u);
    int changed = 0, green = 0;
    for (int y = 100; y < 260; ++y)
        for (int x = 160; x < 480; ++x) {
            const QColor c = frames[0].pixelColor(x, y);
            changed += std::abs(c.red() - 128) + std::abs(c.green() - 128) + std::abs(c.blue() - 128) > 60;
            green += c.green() > 180 && c.red() < 90 && c.blue() < 90;
        }
    EXPECT_GT(changed, 2000); // the card
    EXPECT_GT(green, 100); // the logo in it
    EXPECT_EQ(frames[0].pixelColor(5, 5), frames[0].pixelColor(6, 6)); // the frame's corner untouched
}

TEST_F(ExportManagerTest, CancelLeavesNoFile)
{
    const QString source = makeTestClip(path("src.mp4"), "320x240", 2, 25, true);
    QDir(m_dir.path()).mkdir("out");
    Options o;
    o.onProgress = [&](double) { m_cancel->cancel(); }; // at the first progress report
    EXPECT_THROW(exportClip(source, o, "out/video.mp4"), ExportCancelled);
    EXPECT_TRUE(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ExportManagerTest, FailuresSayWhatWentWrong)
{
    const QString clip = makeTestClip(path("clip.mp4"), "160x120", 0.4, 25, true);
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video\n");
    text.close();
    const QString song = makeClip(path("song.m4a"), { "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac" });
    const QString joined = joinFiles(path("joined.ts"), { makeRecording(path("a.ts")), makeRecording(path("b.ts")) });

    struct Case {
        QString source;
        QString output;
        double trimStart;
        std::optional<double> trimEnd;
        const char* text;
    };
    const Case cases[] = {
        { path("missing.mp4"), "a.mp4", 0, {}, "Export failed: Could not create AVAssetReader." },
        { path("notes.txt"), "b.mp4", 0, {}, "Export failed: Could not create AVAssetReader." },
        { song, "c.mp4", 0, {}, "The video file has no video track." },
        { clip, "no/such/folder/d.mp4", 0, {}, "Export failed: Could not create AVAssetWriter." },
        { clip, "e.mp4", 0.3, 0.2, "Export failed: The time range to export is empty or unknown." },
        { clip, "f.mp4", 5, {}, "Export failed: The time range to export is empty or unknown." },
        { joined, "g.mp4", 0, {},
            "Export failed: The video's timestamps start again partway through: it holds recordings joined end to "
            "end." },
    };
    for (const Case& c : cases) {
        Options o;
        o.trimStart = c.trimStart;
        o.trimEnd = c.trimEnd;
        EXPECT_EQ(exportError(c.source, o, c.output).toStdString(), c.text) << c.source.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(c.output))) << c.output.toStdString();
    }
}

// A source the export cannot open is reported by the fixed text, with why in words beside it
// for the sheet to show in the user's language. As root, a file without read permission is
// read all the same: that row is left out then.
TEST_F(ExportManagerTest, ASourceThatCannotBeOpenedIsNamedByItsCause)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.mp4"));
    ASSERT_TRUE(QFile::link(path("gone.mp4"), path("dangling.mp4")));
    ASSERT_TRUE(QFile::link(path("loop-b.mp4"), path("loop-a.mp4")));
    ASSERT_TRUE(QFile::link(path("loop-a.mp4"), path("loop-b.mp4")));
    const QString clip = makeTestClip(path("clip.mp4"), "160x120", 0.4, 25, false);
    ASSERT_TRUE(QFile::copy(clip, path("denied.mp4")));
    ASSERT_TRUE(QFile::setPermissions(path("denied.mp4"), {}));
    QFile empty(path("empty.mp4"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Noise where a container's header would be, the same bytes on every run.
    QFile noise(path("noise.mp4"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(MediaTestSupport::noise(65536));
    noise.close();
    // An MP4 as ffmpeg writes it, its index (the movie box) after the pictures, cut in half.
    const QString half = makeTestClip(path("half.mp4"), "160x120", 1, 25, false);
    ASSERT_TRUE(QFile::resize(half, QFileInfo(half).size() / 2));
    ASSERT_TRUE(ToolRun::of("ffprobe", { half }).err.contains("moov atom not found"));
    const QString flash = makeCameraClip(path("clip.flv"), 0.2);

    const struct {
        QString source;
        const char* cause;
    } rows[] = {
        { path("missing.mp4"), "The file does not exist." },
        { path("folder.mp4"), "This is a folder, not a file." },
        { path("dangling.mp4"), "The file is a link to a file that does not exist." },
        { path("loop-a.mp4"), "The file is a link that leads round in a loop." },
        { path("denied.mp4"), "Permission denied." },
        { path("empty.mp4"), "The file is empty." },
        { path("noise.mp4"), "This is not a video file it can read." },
        { half, "The file ends before its index: it was not completely written." },
        { flash, "The flv container is not supported." },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source.toStdString());
        if (row.source == path("denied.mp4") && ::geteuid() == 0) {
            std::printf("skipped the unreadable file: run as root, which reads it all the same\n");
            continue;
        }
        try {
            exportClip(row.source, {});
            ADD_FAILURE() << "exported";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.errorDescription(), QStringLiteral("Export failed: Could not create AVAssetReader."));
            ASSERT_TRUE(e.cause());
            EXPECT_EQ(e.cause()->text(Language::en).toStdString(), row.cause);
        }
    }
}

TEST_F(ExportManagerTest, AnExistingFileIsNeverReplaced)
{
    const QString source = makeTestClip(path("src.mp4"), "160x120", 0.2, 25, false);
    QFile existing(path("out.mp4"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    const QString out = exportClip(source, {});
    EXPECT_EQ(out, path("out_2.mp4"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
    EXPECT_EQ(streamsOfType(ffprobe(out), "video").size(), 1u);
    EXPECT_EQ(QDir(m_dir.path()).entryList({ ".*.part" }, QDir::Files | QDir::Hidden).size(), 0);
}

} // namespace

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The pixel of `frame` differs from `expected` by little in every channel.
bool looksLike(const QImage& frame, const QImage& expected, QPoint at)
{
    const QColor a = frame.pixelColor(at), e = expected.pixelColor(at);
    return std::abs(a.red() - e.red()) + std::abs(a.green() - e.green()) + std::abs(a.blue() - e.blue()) < 60;
}

// Someone else writes a file under the export's name while it runs: the export takes the
// next free name when it is done, and the other file stays as it was.
TEST_F(ExportManagerTest, ANameTakenDuringTheExportGetsTheNextSuffix)
{
    const QString source = makeTestClip(path("src.mp4"), "160x120", 1, 25, false);
    Options o;
    bool written = false;
    o.onProgress = [&](double) {
        if (written)
            return;
        written = true;
        EXPECT_FALSE(QFileInfo::exists(path("out.mp4"))) << "nothing under the final name before the end";
        QFile other(path("out.mp4"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
    };
    EXPECT_EQ(exportClip(source, o), path("out_2.mp4"));
    QFile other(path("out.mp4"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("someone else's"));
    EXPECT_EQ(streamsOfType(ffprobe(path("out_2.mp4")), "video").size(), 1u);
    EXPECT_EQ(QDir(m_dir.path()).entryList({ ".*" }, QDir::Files | QDir::Hidden).size(), 0); // no temporary left
}

// The temporary name does not grow with the final one: a name of the file system's full
// length is written; a longer one fails at once, leaving nothing.
TEST_F(ExportManagerTest, LongNamesUpToTheFileSystemsLimit)
{
    const QString source = makeTestClip(path("src.mp4"), "160x120", 0.2, 25, false);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("out"));
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".mp4"); // 255 bytes
    EXPECT_EQ(exportClip(source, {}, "out/" + longest), path("out/" + longest));

    const QString tooLong = QString(252, QLatin1Char('n')) + QStringLiteral(".mp4");
    try {
        exportClip(source, {}, "out/" + tooLong);
        ADD_FAILURE() << "a 256-byte name was accepted";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Export failed: Could not create AVAssetWriter."));
        EXPECT_TRUE(e.detail().endsWith(QLatin1String("File name too long"))) << e.detail().toStdString();
    }
    // Taken, the 255-byte name has no room for "_2": a clear failure before any work, not
    // after the whole export, and no stray file.
    try {
        exportClip(source, {}, "out/" + longest);
        ADD_FAILURE() << "no room for a suffix, yet it succeeded";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Export failed: Could not create AVAssetWriter."));
        EXPECT_TRUE(e.detail().endsWith(QLatin1String("_2.mp4: File name too long"))) << e.detail().toStdString();
    }
    EXPECT_TRUE(m_progress.empty()); // not one frame was written
    EXPECT_EQ(entries(path("out")), QStringList { longest });
}

// A device, a pipe or a folder as the watermark or the logo: the export goes on without
// the picture, neither hanging nor filling the memory.
TEST_F(ExportManagerTest, UnreadableImagesAreLeftOut)
{
    const QString source = makeTestClip(path("src.mp4"), "160x120", 0.2, 25, false);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    for (const QString& picture : { QStringLiteral("/dev/zero"), path("pipe.png"), m_dir.path() }) {
        Options o;
        o.watermark = picture;
        const QString out = exportClip(source, o, QStringLiteral("watermark.mp4"));
        EXPECT_EQ(streamsOfType(ffprobe(out), "video").size(), 1u) << picture.toStdString();
        QFile::remove(out);

        ExportRequest r = request(source, {}, QStringLiteral("logo.mp4"));
        r.config.logoURL = QUrl::fromLocalFile(picture);
        r.templateID = TemplateID::classic;
        r.initialScore = ScoringEngine::getInitialScore(r.config);
        ExportCancelToken cancel;
        const QString withLogo = ExportManager().exportVideo(r, cancel, nullptr);
        EXPECT_EQ(streamsOfType(ffprobe(withLogo), "video").size(), 1u) << picture.toStdString();
        QFile::remove(withLogo);
    }
}

// A display matrix that mirrors the picture is written the way players show it.
TEST_F(ExportManagerTest, MirroredSourceIsWrittenAsShown)
{
    const QString plain = makeClip(path("plain.mp4"),
        { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=0.2", "-c:v", "libx264", "-preset", "ultrafast",
            "-pix_fmt", "yuv420p", "-movflags", "+faststart" });
    const QImage stored = decodeFrames(plain, 320, 240).at(0);
    struct Case {
        const char* name;
        int a, b, c, d;
        QSize shown;
    };
    const Case cases[] = {
        { "mirrored left-right", -1, 0, 0, 1, { 320, 240 } },
        { "mirrored top-bottom", 1, 0, 0, -1, { 320, 240 } },
        { "transposed", 0, 1, 1, 0, { 240, 320 } },
        { "turned clockwise and mirrored", 0, -1, -1, 0, { 240, 320 } },
    };
    for (const Case& c : cases) {
        const QString source = path(QStringLiteral("%1.mp4").arg(c.name).replace(' ', '_'));
        QFile::copy(plain, source);
        ASSERT_TRUE(setDisplayMatrix(source, c.a, c.b, c.c, c.d));
        Options o;
        o.position = { 3, 3 }; // the scoreboard in the bottom-right corner, clear of the probes
        const QString out = exportClip(source, o, QStringLiteral("out.mp4"));
        const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
        EXPECT_EQ(QSize(v["width"].toInt(), v["height"].toInt()), c.shown) << c.name;
        EXPECT_FALSE(v.contains("side_data_list")) << c.name;

        // What a player shows: the stored picture mapped by the matrix.
        const QImage expected = stored.transformed(QTransform(c.a, c.b, c.c, c.d, 0, 0));
        const auto frames = decodeFrames(out, c.shown.width(), c.shown.height());
        ASSERT_FALSE(frames.empty()) << c.name;
        for (const QPoint p : { QPoint(30, 30), QPoint(c.shown.width() - 40, 50), QPoint(60, c.shown.height() - 30),
                 QPoint(c.shown.width() / 2, c.shown.height() / 2) })
            EXPECT_TRUE(looksLike(frames[0], expected, p)) << c.name << " at " << p.x() << "," << p.y();
        QFile::remove(out);
    }
}

// The bounding box of the pixels that show score `points`' card.
QRect cardShown(const QImage& frame, qint64 points)
{
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (FakeScoreboard::scoreShown(frame, { x, y }) == points)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Footage of non-square pixels (HDV, DV, DVD) is written as it is shown, in square pixels:
// each source here is a square-pixel picture squeezed into the stored size of such footage,
// and its export must be its square twin's export: the same size, picture and board, for
// the original size and a preset alike.
TEST_F(ExportManagerTest, NonSquarePixelsAreWrittenAsShown)
{
    struct Case {
        const char* name;
        QSize shown, stored;
        const char* pixelAspect;
        ExportPreset preset;
    };
    const Case cases[] = {
        { "HDV", { 1920, 1080 }, { 1440, 1080 }, "4/3", ExportPreset::original },
        { "PAL 16:9", { 1024, 576 }, { 720, 576 }, "64/45", ExportPreset::original },
        { "PAL 16:9 into a preset", { 1024, 576 }, { 720, 576 }, "64/45", ExportPreset::twitter1080p },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Waves across and down with no red in them, so that the red card stands out and a
        // squeezed or padded picture does not pass for the right one.
        const QString picture = QStringLiteral("nullsrc=size=%1x%2:rate=25:duration=0.12,format=rgb24,"
                                               "geq=r=0:g='128+100*sin(X/10)':b='128+100*sin(Y/8)'")
                                    .arg(c.shown.width())
                                    .arg(c.shown.height());
        const QStringList encode { "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p" };
        const QString square
            = makeClip(path(QStringLiteral("square.mp4")), QStringList { "-f", "lavfi", "-i", picture } + encode);
        const QString squeezed = makeClip(path(QStringLiteral("squeezed.mp4")),
            QStringList { "-f", "lavfi", "-i", picture, "-vf",
                QStringLiteral("scale=%1:%2,setsar=%3")
                    .arg(c.stored.width())
                    .arg(c.stored.height())
                    .arg(c.pixelAspect) }
                + encode);

        Options o;
        o.preset = c.preset;
        const QString twin = exportClip(square, o, QStringLiteral("twin.mp4"));
        const QString out = exportClip(squeezed, o, QStringLiteral("out.mp4"));
        const QJsonObject expected = streamsOfType(ffprobe(twin), "video").at(0);
        const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
        const QSize size(v["width"].toInt(), v["height"].toInt());
        EXPECT_EQ(size, QSize(expected["width"].toInt(), expected["height"].toInt()));
        if (c.preset == ExportPreset::original) {
            EXPECT_EQ(size, c.shown);
        }
        EXPECT_EQ(v["sample_aspect_ratio"].toString(), QStringLiteral("1:1"));

        const auto frames = decodeFrames(out, size.width(), size.height());
        const auto twinFrames = decodeFrames(twin, size.width(), size.height());
        ASSERT_FALSE(frames.empty());
        ASSERT_FALSE(twinFrames.empty());
        EXPECT_LT(pictureDifference(frames[0], twinFrames[0]), 6.0);
        // The board: drawn in square pixels, as large and where it is on the twin.
        const QRect card = cardShown(frames[0], 0);
        const QRect twinCard = cardShown(twinFrames[0], 0);
        EXPECT_FALSE(twinCard.isEmpty());
        EXPECT_LE(std::abs(card.left() - twinCard.left()) + std::abs(card.right() - twinCard.right()), 2);
        EXPECT_LE(std::abs(card.top() - twinCard.top()) + std::abs(card.bottom() - twinCard.bottom()), 2);
        QFile::remove(twin);
        QFile::remove(out);
    }
}

// RGB-coded sources are converted to 4:2:0 with the matrix their size calls for, and the
// output names that matrix: the picture and the board decode to the colours they had.
TEST_F(ExportManagerTest, RgbCodedSourcesNameTheMatrixTheyWereConvertedWith)
{
    struct Case {
        const char* codec;
        const char* container;
        int width, height;
        const char* matrix;
    };
    const Case cases[] = {
        { "libx264rgb", "mkv", 1280, 720, "bt709" },
        { "libx264rgb", "mp4", 640, 360, "bt470bg" },
        { "png", "mkv", 1280, 720, "bt709" },
        { "png", "mov", 640, 360, "bt470bg" },
        { "qtrle", "mov", 640, 360, "bt470bg" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("%1 %2x%3").arg(c.codec).arg(c.width).arg(c.height);
        const QString source = makeClip(path(QStringLiteral("rgb%1.%2").arg(n).arg(c.container)),
            { "-f", "lavfi", "-i",
                QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=0.08").arg(c.width).arg(c.height), "-c:v",
                c.codec });
        Options o;
        o.position = { 0.05, 0.95 }; // clear of the probes that compare the pictures
        o.userScale = 0.5;
        const QString out = exportClip(source, o, QStringLiteral("rgb%1.mp4").arg(n++));

        const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
        EXPECT_EQ(v["pix_fmt"].toString().toStdString(), "yuv420p") << name.toStdString();
        EXPECT_EQ(v["color_space"].toString().toStdString(), c.matrix) << name.toStdString();
        const auto expected = decodeFrames(source, c.width, c.height);
        const auto actual = decodeFrames(out, c.width, c.height);
        ASSERT_FALSE(expected.empty() || actual.empty()) << name.toStdString();
        EXPECT_LT(pictureDifference(expected[0], actual[0]), 6) << name.toStdString();
        const QColor board = actual[0].pixelColor(int(0.05 * c.width), int(0.95 * c.height));
        const QColor drawn = FakeScoreboard::colourFor(0);
        EXPECT_LT(std::max({ std::abs(board.red() - drawn.red()), std::abs(board.green() - drawn.green()),
                      std::abs(board.blue() - drawn.blue()) }),
            12)
            << name.toStdString();
        QFile::remove(out);
    }
}

// HDR sources keep their tags, and the board's white sits at the transfer's reference white
// (58% of the PQ signal, 75% of HLG's) instead of at peak brightness; an SDR source's board
// keeps its code values. HEVC keeps the source's 10 bits.
TEST_F(ExportManagerTest, BoardOnHdrSourcesSitsAtTheReferenceWhite)
{
    class WhiteBoard : public FakeScoreboard {
        void draw(QPainter& painter, const SportScoreState&, QSizeF, QPointF at) const override
        {
            painter.fillRect(QRectF(at, QSizeF(kCardWidth, kCardHeight)), Qt::white);
        }
    } whiteBoard;
    struct Case {
        const char* name;
        const char* primaries;
        const char* transfer;
        const char* matrix;
        ExportFormat format;
        const char* pixels;
        double white;
    };
    const Case cases[] = {
        { "PQ to HEVC", "bt2020", "smpte2084", "bt2020nc", ExportFormat::hevc, "yuv420p10le", 0.58 },
        { "HLG to HEVC", "bt2020", "arib-std-b67", "bt2020nc", ExportFormat::hevc, "yuv420p10le", 0.75 },
        { "PQ to H.264", "bt2020", "smpte2084", "bt2020nc", ExportFormat::h264, "yuv420p", 0.58 },
        { "HLG to ProRes", "bt2020", "arib-std-b67", "bt2020nc", ExportFormat::prores, "yuv422p10le", 0.75 },
        { "SDR to HEVC", "bt709", "bt709", "bt709", ExportFormat::hevc, "yuv420p", 1.0 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = makeClip(path(QStringLiteral("hdr%1.mp4").arg(n)),
            { "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=0.4", "-vf", "format=yuv420p10le", "-c:v",
                "libx265", "-x265-params", "log-level=error", "-color_primaries", c.primaries, "-color_trc", c.transfer,
                "-colorspace", c.matrix });
        ExportRequest r = request(source, {}, QStringLiteral("hdr%1.%2").arg(n++).arg(fileExtension(c.format)));
        r.format = c.format;
        ExportCancelToken cancel;
        const QString out = ExportManager().exportVideo(r, whiteBoard, cancel, nullptr);

        const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
        EXPECT_EQ(v["pix_fmt"].toString().toStdString(), c.pixels) << c.name;
        EXPECT_EQ(v["color_primaries"].toString().toStdString(), c.primaries) << c.name;
        EXPECT_EQ(v["color_transfer"].toString().toStdString(), c.transfer) << c.name;
        EXPECT_EQ(v["color_space"].toString().toStdString(), c.matrix) << c.name;
        const std::vector<double> luma = decodeLuma(out, 320, 180);
        ASSERT_EQ(luma.size(), 320u * 180) << c.name;
        EXPECT_NEAR(luma[90 * 320 + 160], c.white, 0.02) << c.name; // the card's centre
        QFile::remove(out);
    }
}

// What each video frame says of its fields as ffprobe decodes it: "tff", "bff" or
// "progressive".
std::vector<std::string> frameFields(const QString& path)
{
    const QByteArray out = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=interlaced_frame,top_field_first", "-of",
            "csv=p=0", path });
    std::vector<std::string> fields;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> flags = line.trimmed().split(',');
        if (flags.size() >= 2)
            fields.push_back(flags[0] == "0" ? "progressive" : flags[1] == "1" ? "tff" : "bff");
    }
    return fields;
}

// The mean difference of two pictures' luma in 8-bit levels, over the rows from `fromRow` on.
double lumaDifference(const std::vector<double>& a, const std::vector<double>& b, int width, int fromRow)
{
    double sum = 0;
    size_t count = 0;
    for (size_t i = size_t(fromRow) * width; i < std::min(a.size(), b.size()); ++i, ++count)
        sum += std::abs(a[i] - b[i]) * 219;
    return count ? sum / double(count) : 255;
}

// Interlaced camcorder footage: at its own size each picture keeps its two fields, in their
// order, and the file says so; scaled, each is first made one progressive picture, as
// ffmpeg's bwdif makes it, instead of two fields scaled into one double image. The board is
// drawn the same on both.
TEST_F(ExportManagerTest, InterlacedSourcesKeepTheirFieldsOrAreDeinterlacedBeforeScaling)
{
    // Stripes that move 12 pixels a field: fields taken together comb on every edge.
    const QString source = makeClip(path("camcorder.m2ts"),
        { "-f", "lavfi", "-i",
            "nullsrc=size=640x360:rate=50:duration=0.4,format=gray,geq=lum='255*gt(mod(X+N*12\\,64)\\,31)'", "-vf",
            "format=yuv420p,tinterlace=interleave_top,setfield=tff", "-c:v", "libx264", "-preset", "ultrafast",
            "-flags", "+ildct+ilme", "-x264opts", "tff=1", "-f", "mpegts" });
    ASSERT_EQ(streamsOfType(ffprobe(source), "video").at(0)["field_order"].toString(), "tt") << "the fixture";
    ASSERT_EQ(frameFields(source), std::vector<std::string>(10, "tff")) << "the fixture";
    // What ffmpeg makes of it: the source's own pictures, and its deinterlace and scale.
    const QString scaled = makeClip(path("bwdif.mkv"),
        { "-i", source, "-vf", "bwdif=mode=send_frame,scale=1920:1080:flags=bicubic", "-c:v", "libx264", "-preset",
            "ultrafast", "-qp", "0" });
    constexpr int kFrame = 4; // one with frames on both sides
    struct Case {
        const char* name;
        ExportFormat format;
        ExportPreset preset;
        const char* fieldOrder; // the stream's tag, as ffprobe reads it
        const char* frames; // what each decoded frame says
        QString expected; // the picture it must show
        QSize size;
    };
    const Case cases[] = {
        { "H.264 at its size", ExportFormat::h264, ExportPreset::original, "tt", "tff", source, { 640, 360 } },
        { "ProRes at its size", ExportFormat::prores, ExportPreset::original, "tt", "tff", source, { 640, 360 } },
        // x265 codes no interlaced frames: whole ones, both fields intact, their order in the tag.
        { "HEVC at its size", ExportFormat::hevc, ExportPreset::original, "tt", "progressive", source, { 640, 360 } },
        { "H.264 scaled into 1080p", ExportFormat::h264, ExportPreset::twitter1080p, "progressive", "progressive",
            scaled, { 1920, 1080 } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.format = c.format;
        o.preset = c.preset;
        o.position = { 0.5, 0.2 }; // clear of the lower half, where the pictures are compared
        const QString out = exportClip(source, o, QStringLiteral("out%1.%2").arg(n++).arg(fileExtension(c.format)));

        const QJsonObject v = streamsOfType(ffprobe(out), "video").at(0);
        EXPECT_EQ(v["field_order"].toString().toStdString(), c.fieldOrder);
        EXPECT_EQ(frameFields(out), std::vector<std::string>(10, c.frames));
        const int w = c.size.width(), h = c.size.height();
        EXPECT_LT(lumaDifference(decodeLuma(out, w, h, kFrame), decodeLuma(c.expected, w, h, kFrame), w, h / 2), 4.0);
        // The board, on the lines of both fields alike.
        const QImage first = decodeFrames(out, w, h).at(0);
        EXPECT_EQ(FakeScoreboard::scoreShown(first, { w / 2, h / 5 }), 0);
        EXPECT_EQ(FakeScoreboard::scoreShown(first, { w / 2, h / 5 + 1 }), 0);
        QFile::remove(out);
    }
}

// A stream whose tag names its field order is taken at its word where its pictures' flags say
// otherwise. x264 through the CLI, handed frames without field flags (as its lavfi input hands
// them), numbers each picture's fields bottom first, which the decoder flags, while its picture
// timing, so the tag, and the pictures themselves (ffmpeg's idet) say top first. At its size
// the export writes top first; scaled, it is deinterlaced as ffmpeg's bwdif does it when told
// top first, not bottom first.
TEST_F(ExportManagerTest, TheStreamsTagNamesTheFieldOrderOverItsPictures)
{
    const QString source = makeClip(path("tagged.ts"),
        { "-f", "lavfi", "-i",
            "nullsrc=size=320x180:rate=50:duration=0.4,format=gray,geq=lum='255*gt(mod(X+N*12\\,64)\\,31)',"
            "format=yuv420p,tinterlace=interleave_top,setfield=tff",
            "-c:v", "libx264", "-preset", "ultrafast", "-x264-params", "interlaced=1:tff=1", "-f", "mpegts" });
    ASSERT_EQ(streamsOfType(ffprobe(source), "video").at(0)["field_order"].toString(), "tt") << "the fixture";
    ASSERT_EQ(frameFields(source), std::vector<std::string>(10, "bff")) << "the fixture";

    const QString original = exportClip(source, {}, QStringLiteral("original.mp4"));
    EXPECT_EQ(streamsOfType(ffprobe(original), "video").at(0)["field_order"].toString().toStdString(), "tt");
    EXPECT_EQ(frameFields(original), std::vector<std::string>(10, "tff"));

    Options o;
    o.preset = ExportPreset::twitter1080p;
    o.position = { 0.5, 0.2 }; // clear of the lower half, where the pictures are compared
    const QString scaled = exportClip(source, o, QStringLiteral("scaled.mp4"));
    constexpr int kFrame = 4; // one with frames on both sides
    const auto difference = [&](const char* parity) {
        const QString expected = makeClip(path(QStringLiteral("bwdif_%1.mkv").arg(QLatin1String(parity))),
            { "-i", source, "-vf",
                QStringLiteral("bwdif=mode=send_frame:parity=%1,scale=1920:1080:flags=bicubic")
                    .arg(QLatin1String(parity)),
                "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0" });
        return lumaDifference(
            decodeLuma(scaled, 1920, 1080, kFrame), decodeLuma(expected, 1920, 1080, kFrame), 1920, 540);
    };
    const double topFirst = difference("tff"), bottomFirst = difference("bff");
    EXPECT_LT(topFirst, 4.0);
    EXPECT_LT(topFirst, bottomFirst / 2) << "top first " << topFirst << ", bottom first " << bottomFirst;
}

// What cameras write beside MP4 exports like any other file: every frame of raw DV, of MPEG
// program streams under the names DVD camcorders give them and of MXF, with the sound. DV is
// interlaced, bottom field first, and stays so at its size.
TEST_F(ExportManagerTest, CameraContainersExport)
{
    struct Case {
        const char* name;
        QSize shown;
        const char* fieldOrder;
    };
    const Case cases[] = {
        { "clip.dv", { 768, 576 }, "bb" },
        { "clip.mpg", { 320, 240 }, "progressive" },
        { "clip.vob", { 320, 240 }, "progressive" },
        { "clip.mod", { 320, 240 }, "progressive" },
        { "clip.mxf", { 320, 240 }, "progressive" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = makeCameraClip(path(c.name), 0.4);
        const QString out = exportClip(source, {}, QStringLiteral("%1.mp4").arg(c.name));
        const QJsonObject probe = ffprobe(out);
        const QJsonObject v = streamsOfType(probe, "video").at(0);
        EXPECT_EQ(QSize(v["width"].toInt(), v["height"].toInt()), c.shown);
        EXPECT_EQ(v["field_order"].toString().toStdString(), c.fieldOrder);
        EXPECT_EQ(frameTimes(out).size(), frameTimes(source).size());
        EXPECT_EQ(streamsOfType(probe, "audio").size(), 1u);
        QFile::remove(out);
    }
}

// A picture turned and scaled down is scaled before it is turned: the same picture as
// ffmpeg's turn, then scale, within the encoder's noise.
TEST_F(ExportManagerTest, TurnedAndScaledDownAsFfmpegTurnsAndScales)
{
    const QString plain = makeTestClip(path("plain.mp4"), "1280x720", 0.2, 25, false);
    const QString rotated
        = makeClip(path("rotated.mp4"), { "-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90" });
    // Upright 720 x 1280 (the CLI turns it by its matrix first), fitted into 1920 x 1080:
    // 608 x 1080 at x 656.
    const QString expected = makeClip(path("expected.mkv"),
        { "-i", rotated, "-vf", "scale=608:1080:flags=bicubic,pad=1920:1080:656:0", "-c:v", "libx264", "-preset",
            "ultrafast", "-qp", "0" });
    Options o;
    o.preset = ExportPreset::twitter1080p;
    o.position = { 3, 3 }; // no scoreboard in the picture
    const QString out = exportClip(rotated, o);
    EXPECT_LT(lumaDifference(decodeLuma(out, 1920, 1080), decodeLuma(expected, 1920, 1080), 1920, 0), 1.5);
}

// A Matroska file written to a pipe has no length in its header: the export finds it by
// reading the file.
TEST_F(ExportManagerTest, SourceWithoutALengthInItsHeader)
{
    const QByteArray bytes = runTool(QStringLiteral("ffmpeg"),
        { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
            "sine=duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-f", "matroska", "-" });
    QFile piped(path("piped.mkv"));
    ASSERT_TRUE(piped.open(QIODevice::WriteOnly));
    piped.write(bytes);
    piped.close();
    ASSERT_FALSE(ffprobe(path("piped.mkv")).value("format").toObject().contains("duration"))
        << "the fixture must lack its length";

    const QString out = exportClip(path("piped.mkv"), {});
    EXPECT_EQ(decodeFrames(out, 160, 120).size(), decodeFrames(path("piped.mkv"), 160, 120).size()); // all of it
    EXPECT_EQ(streamsOfType(ffprobe(out), "audio").size(), 1u);
    EXPECT_EQ(m_progress.back(), 1.0);
    EXPECT_GE(m_progress.size(), 20u); // the progress follows the measured length
}

} // namespace
