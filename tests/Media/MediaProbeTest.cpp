#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <optional>

using namespace MediaTestSupport;

namespace {

class MediaProbeTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(MediaProbeTest, ReadsSizeRateDurationAndAudio)
{
    const QString clip = makeTestClip(path("clip.mp4"), "320x240", 1, 25, true);
    const MediaInfo info = MediaProbe::probe(clip);
    ASSERT_TRUE(info.video);
    EXPECT_EQ(info.video->width, 320);
    EXPECT_EQ(info.video->height, 240);
    EXPECT_EQ(info.video->quarterTurns, 0);
    EXPECT_DOUBLE_EQ(info.video->frameRate, 25.0);
    ASSERT_TRUE(info.duration);
    EXPECT_NEAR(*info.duration, 1.0, 0.05);
    ASSERT_EQ(info.audio.size(), 1u);
    EXPECT_EQ(info.audio[0].channels, 2);
    EXPECT_EQ(info.audio[0].sampleRate, 48000);
}

TEST_F(MediaProbeTest, RotationComesFromTheDisplayMatrix)
{
    const QString plain = makeTestClip(path("plain.mp4"), "320x240", 0.2, 25, false);
    struct Case {
        const char* rotate;
        int turns;
    };
    // The muxer's "rotate" tag becomes a display matrix that turns the picture that many
    // degrees counter-clockwise, as the CLI and the player read it.
    for (const Case c : { Case { "90", 3 }, Case { "180", 2 }, Case { "270", 1 } }) {
        const QString rotated = makeClip(path(QStringLiteral("rot%1.mp4").arg(c.rotate)),
            { "-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(c.rotate) });
        const MediaInfo info = MediaProbe::probe(rotated);
        ASSERT_TRUE(info.video) << c.rotate;
        EXPECT_EQ(info.video->quarterTurns, c.turns) << c.rotate;
        EXPECT_EQ(info.video->orientedWidth(), c.turns % 2 ? 240 : 320) << c.rotate;
        EXPECT_EQ(info.video->orientedHeight(), c.turns % 2 ? 320 : 240) << c.rotate;
    }
}

// Pictures stored in frames of non-square pixels (HDV, DV, DVD) are shown wider or
// narrower than stored: the shown size is the stored width times the pixel aspect, then
// upright; files that say nothing of it, or something no camera makes, show as stored.
TEST_F(MediaProbeTest, PixelAspectGivesTheShownSize)
{
    struct Case {
        const char* name;
        const char* size;
        const char* sar; // set on the stored picture
        const char* rotate; // none: no rotation tag
        int aspectNum, aspectDen;
        int shownWidth, shownHeight;
    };
    const Case cases[] = {
        { "HDV, 16:9 in 1440 x 1080", "1440x1080", "4/3", nullptr, 4, 3, 1920, 1080 },
        { "PAL 16:9", "720x576", "64/45", nullptr, 64, 45, 1024, 576 },
        { "NTSC 4:3, narrow pixels", "720x480", "8/9", nullptr, 8, 9, 640, 480 },
        { "square", "320x240", "1", nullptr, 1, 1, 320, 240 },
        { "HDV held upright", "1440x1080", "4/3", "90", 4, 3, 1080, 1920 },
        { "no camera's", "320x240", "40/1", nullptr, 1, 1, 320, 240 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString clip = makeClip(path(QStringLiteral("%1.mp4").arg(c.name)),
            { "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25:duration=0.2").arg(c.size), "-vf",
                QStringLiteral("setsar=%1").arg(c.sar), "-c:v", "libx264", "-preset", "ultrafast" });
        if (c.rotate)
            clip = makeClip(path(QStringLiteral("%1 turned.mp4").arg(c.name)),
                { "-i", clip, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(c.rotate) });
        const MediaInfo info = MediaProbe::probe(clip);
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->pixelAspectNum, c.aspectNum);
        EXPECT_EQ(info.video->pixelAspectDen, c.aspectDen);
        EXPECT_EQ(info.video->displayWidth(), c.shownWidth);
        EXPECT_EQ(info.video->displayHeight(), c.shownHeight);
    }
}

// Matrices that mirror the picture: the mirror (left-right, first) and the clockwise turns
// that show it as players do.
TEST_F(MediaProbeTest, MirrorsComeFromTheDisplayMatrix)
{
    const QString plain = makeClip(path("plain.mp4"),
        { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=0.2", "-c:v", "libx264", "-preset", "ultrafast",
            "-movflags", "+faststart" });
    struct Case {
        int a, b, c, d;
        bool mirrored;
        int turns;
    };
    const Case cases[] = {
        { 1, 0, 0, 1, false, 0 }, { -1, 0, 0, 1, true, 0 }, // left-right
        { 1, 0, 0, -1, true, 2 }, // top-bottom: mirrored, then half a turn
        { 0, 1, 1, 0, true, 3 }, // transposed
        { 0, -1, -1, 0, true, 1 }, { 0, -1, 1, 0, false, 3 }, // a plain counter-clockwise quarter turn
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString clip = path(QStringLiteral("m%1.mp4").arg(n++));
        ASSERT_TRUE(QFile::copy(plain, clip));
        ASSERT_TRUE(setDisplayMatrix(clip, c.a, c.b, c.c, c.d));
        const MediaInfo info = MediaProbe::probe(clip);
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->mirrored, c.mirrored) << n;
        EXPECT_EQ(info.video->quarterTurns, c.turns) << n;
    }
}

// The frame on screen at a time is the last one to start at or before it, also where frames
// are stored out of showing order and start at uneven times, and in transport streams, where
// a seek lands on any packet, also across a timestamp wrap. Decoding it starts from the
// latest keyframe shown by then.
TEST_F(MediaProbeTest, CoverArtIsNoVideoStream)
{
    const QString cover
        = makeClip(path("cover.png"), { "-f", "lavfi", "-i", "color=red:size=64x64", "-frames:v", "1" });
    const QString song = makeClip(path("song.m4a"),
        { "-f", "lavfi", "-i", "sine=duration=1", "-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", "aac", "-c:v",
            "png", "-disposition:v:0", "attached_pic" });
    const MediaInfo info = MediaProbe::probe(song);
    EXPECT_FALSE(info.video);
    EXPECT_EQ(info.audio.size(), 1u);
    EXPECT_TRUE(info.duration);
}

TEST_F(MediaProbeTest, OpensOnlyLocalRegularMediaFiles)
{
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words, not a video\n");
    text.close();

    const QString clip = makeTestClip(path("clip.mp4"), "320x240", 0.2, 25, false);
    QFile playlist(path("list.m3u8"));
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    playlist.write(("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + clip.toUtf8() + "\n#EXT-X-ENDLIST\n"));
    playlist.close();
    QFile concat(path("list.ffconcat"));
    ASSERT_TRUE(concat.open(QIODevice::WriteOnly));
    concat.write("ffconcat version 1.0\nfile '" + clip.toUtf8() + "'\n");
    concat.close();

    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);

    struct Case {
        QString path;
        MediaError::Kind kind;
    };
    const Case cases[] = {
        { path("missing.mp4"), MediaError::Kind::notFound },
        { QStringLiteral("concat:%1|%1").arg(clip), MediaError::Kind::notFound },
        { QStringLiteral("http://127.0.0.1:9/clip.mp4"), MediaError::Kind::notFound },
        { m_dir.path(), MediaError::Kind::folder },
        { path("pipe"), MediaError::Kind::notRegularFile },
        { path("notes.txt"), MediaError::Kind::cannotOpen },
        { path("list.m3u8"), MediaError::Kind::unsupportedContainer },
        { path("list.ffconcat"), MediaError::Kind::unsupportedContainer },
    };
    for (const Case& c : cases) {
        try {
            MediaProbe::probe(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const MediaError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.path.toStdString() << ": " << e.what();
        }
    }
}

// What cameras write beside MP4 is read: raw DV, MPEG program streams under the names DVD
// camcorders give them, and MXF. A container still refused is named as the reason.
TEST_F(MediaProbeTest, ReadsCameraContainersAndNamesOneItRefuses)
{
    struct Case {
        const char* name;
        QSize stored, shown;
    };
    const Case cases[] = {
        { "clip.dv", { 720, 576 }, { 768, 576 } },
        { "clip.mpg", { 320, 240 }, { 320, 240 } },
        { "clip.vob", { 320, 240 }, { 320, 240 } },
        { "clip.mod", { 320, 240 }, { 320, 240 } },
        { "clip.mxf", { 320, 240 }, { 320, 240 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaInfo info = MediaProbe::probe(makeCameraClip(path(c.name)));
        ASSERT_TRUE(info.video);
        EXPECT_EQ(QSize(info.video->width, info.video->height), c.stored);
        EXPECT_EQ(QSize(info.video->displayWidth(), info.video->displayHeight()), c.shown);
        ASSERT_TRUE(info.duration);
        EXPECT_NEAR(*info.duration, 1.0, 0.05);
        ASSERT_EQ(info.audio.size(), 1u);
        EXPECT_EQ(info.audio[0].channels, 2);
    }

    const QString flv = makeCameraClip(path("clip.flv"));
    try {
        MediaProbe::probe(flv);
        ADD_FAILURE() << "opened an FLV file";
    } catch (const MediaError& e) {
        EXPECT_EQ(e.kind(), MediaError::Kind::unsupportedContainer);
        EXPECT_EQ(e.container(), QStringLiteral("flv"));
        EXPECT_EQ(e.message(), QStringLiteral("The flv container is not supported."));
    }
}

// A movie whose first 500 kB are lost: libav guesses a raw video stream from the start codes
// it finds in the pictures after them. The file is named as one whose start cannot be read,
// not as a container of that guess; a raw stream named as one, and a container libav is
// sure of, are still named.
TEST_F(MediaProbeTest, AMovieWhoseStartIsLostIsNamedSo)
{
    constexpr qsizetype kLost = 500000;
    const QStringList picture { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-b:v", "4M" };
    struct Case {
        QString file;
        qsizetype lost; // bytes overwritten at the start
        const char* guess; // what ffprobe finds there
        MediaError::Kind kind;
    };
    const Case cases[] = {
        { makeClip(path("camera.mxf"), picture + QStringList { "-c:v", "mpeg2video" }), kLost, "mpegvideo",
            MediaError::Kind::unreadableStart },
        { makeClip(path("camera.avi"), picture + QStringList { "-c:v", "mpeg4" }), kLost, "m4v",
            MediaError::Kind::unreadableStart },
        { makeClip(path("raw.m2v"), picture + QStringList { "-c:v", "mpeg2video" }), 0, "mpegvideo",
            MediaError::Kind::unsupportedContainer },
        { makeClip(path("flash.mp4"), picture + QStringList { "-c:v", "flv1", "-f", "flv" }), 0, "flv",
            MediaError::Kind::unsupportedContainer },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (c.lost > 0) {
            ASSERT_TRUE(damageStart(c.file, c.lost));
        }
        ASSERT_EQ(runTool("ffprobe", { "-v", "quiet", "-show_entries", "format=format_name", "-of", "csv=p=0", c.file })
                      .trimmed(),
            c.guess);
        try {
            MediaProbe::probe(c.file);
            ADD_FAILURE() << "opened";
        } catch (const MediaError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            if (c.kind == MediaError::Kind::unsupportedContainer) {
                EXPECT_EQ(e.container(), QLatin1String(c.guess));
            }
        }
    }
}

// Recordings joined end to end (`cat a.ts b.ts > ab.ts`): the timestamps start again
// partway through, and libav would read the first recording alone, or with a gap as long as
// their clocks lie apart. Such a file is refused, also where the second starts just before the
// first's end, more than a minute before its start (which libav takes for a clock wrap), or
// further ahead than any pause within one recording (an hour or 22 hours behind, which libav
// reads as hours ahead). A clock that wraps past 2^33 within one recording, a pause of
// seconds or minutes, and frames shown out of their decoding order where the packets carry
// showing times alone, are one recording.
TEST_F(MediaProbeTest, RefusesRecordingsJoinedEndToEnd)
{
    const auto part = [&](const char* name, double offset) { return makeRecording(path(name), offset); };
    const auto joined = [&](const char* name, const QStringList& parts) { return joinFiles(path(name), parts); };
    // Clocks that wrap half a second in, where they reach 2^33 ticks of 90 kHz. libav carries
    // the times on across the wrap, negative before it.
    constexpr double kWrap = 8589934592.0 / 90000;
    const QString wrapsTs = part("wraps.ts", kWrap - 1.9);
    const QString wrapsPs = part("wraps.mpg", kWrap - 0.5);
    for (const QString& clip : { wrapsTs, wrapsPs }) {
        const double start = startTime(clip);
        ASSERT_TRUE(start > -0.9 && start < 0) << clip.toStdString() << " starts at " << start;
    }

    const QString a = part("a.ts", 0);
    const QString b = part("b.ts", 0);
    const QString showingTimesAlone = part("pts.ts", 0);
    ASSERT_GT(dropDecodeTimes(showingTimesAlone), 5);
    const struct {
        const char* name;
        QString clip;
        bool refused;
    } rows[] = {
        { "joined TS", joined("ab.ts", { a, b }), true },
        { "joined program stream", joined("ab.mpg", { part("a.mpg", 0), part("b.mpg", 0) }), true },
        // Shown from 11.40 s to 12.40 s, then from 12.30 s on.
        { "second starts 0.1 s before the first's end", joined("overlap.ts", { part("c.ts", 10), part("d.ts", 10.9) }),
            true },
        { "second starts long before the first", joined("early.ts", { part("e.ts", 100), b }), true },
        { "TS whose clock wraps", wrapsTs, false },
        { "program stream whose clock wraps", wrapsPs, false },
        { "plain TS", a, false },
        { "plain program stream", part("plain.mpg", 0), false },
        { "TS jumping ahead", joined("ahead.ts", { a, part("f.ts", 6) }), false },
        { "TS pausing five minutes", joined("pause.ts", { a, part("g.ts", 5 * 60) }), false },
        { "second starts 52 minutes ahead", joined("ahead52.ts", { a, part("h.ts", 52 * 60) }), true },
        { "second starts two hours ahead", joined("ahead2h.ts", { a, part("i.ts", 2 * 3600) }), true },
        { "second starts 22 hours before", joined("behind22h.ts", { part("j.ts", 22 * 3600), a }), true },
        { "TS with showing times alone", showingTimesAlone, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const MediaInfo info = MediaProbe::probe(row.clip);
            EXPECT_FALSE(row.refused) << "read as " << info.duration.value_or(0) << " s";
        } catch (const MediaError& e) {
            EXPECT_TRUE(row.refused) << e.what();
            EXPECT_EQ(e.kind(), MediaError::Kind::joinedRecordings) << e.what();
        }
    }
}

// Matroska written to a pipe has no length in its header: it is measured by reading the
// file, and a reader that is no longer wanted stops and has none.
TEST_F(MediaProbeTest, ALengthTheHeaderLacksIsMeasuredByReading)
{
    QFile piped(path("piped.mkv"));
    ASSERT_TRUE(piped.open(QIODevice::WriteOnly));
    piped.write(runTool(QStringLiteral("ffmpeg"),
        { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-preset",
            "ultrafast", "-f", "matroska", "-" }));
    piped.close();
    ASSERT_FALSE(ffprobe(path("piped.mkv")).value("format").toObject().contains("duration"));

    const std::optional<double> measured = MediaProbe::probe(path("piped.mkv")).duration;
    ASSERT_TRUE(measured);
    EXPECT_NEAR(*measured, 2.0, 0.1);
    EXPECT_FALSE(MediaProbe::probe(path("piped.mkv"), [] { return true; }).duration);
}

} // namespace
