/*
 * Checks that FieldOrder::of finds whether a video is interlaced, and which field comes first, in
 * clips that ffmpeg encodes with several codecs and containers. Each case first checks the clip's
 * ffprobe field_order tag, so that a clip ffmpeg writes differently is reported as the fixture's
 * fault. Only then does it check FieldOrder's answer for the video stream that MediaProbe finds.
 */
#include "Media/MediaTestSupport.h"

#include "Platform/Media/FieldOrder.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MediaTestSupport;

namespace {

// How a video's fields are known: a stream whose tag names them is taken at its word, even
// where its pictures' flags say otherwise, and FFmpeg's "tb" is top field first; one whose
// tag says nothing (DV, AVI) by its first decoded picture.
TEST(FieldOrder, FromTheStreamTagOrItsFirstPicture)
{
    // Every clip is written here, and the directory goes away with its contents when the test
    // ends.
    QTemporaryDir dir;
    const QString testsrc = QStringLiteral("testsrc2=size=320x240:rate=25:duration=0.4");
    // Input arguments that mark each frame top field first; cases add their codec options after
    // them.
    const QStringList topFirst { "-f", "lavfi", "-i", testsrc, "-vf", "setfield=tff" };
    struct Case {
        const char* name;
        QString clip;
        const char* tag; // as ffprobe names it
        // `{}` is FieldOrder's default, which the progressive and Motion JPEG cases expect.
        FieldOrder fields;
    };
    // All the clips are encoded while the array is built, before any case is checked.
    const Case cases[] = {
        { "progressive H.264 in MP4",
            makeClip(dir.filePath("progressive.mp4"), { "-f", "lavfi", "-i", testsrc, "-c:v", "libx264" }),
            "progressive", {} },
        { "camcorder H.264 in M2TS",
            makeClip(dir.filePath("camcorder.m2ts"),
                topFirst
                    + QStringList { "-c:v", "libx264", "-flags", "+ildct+ilme", "-x264opts", "tff=1", "-f", "mpegts" }),
            "tt", { .interlaced = true, .topFirst = true } },
        { "H.264 in TS tagged tt, its pictures flagged bottom first",
            makeClip(dir.filePath("flagged.ts"),
                { "-f", "lavfi", "-i", testsrc + ",tinterlace=interleave_top,setfield=tff", "-c:v", "libx264",
                    "-x264-params", "interlaced=1:tff=1", "-f", "mpegts" }),
            "tt", { .interlaced = true, .topFirst = true } },
        { "DV, untagged", makeCameraClip(dir.filePath("tape.dv"), 0.2), "unknown",
            { .interlaced = true, .topFirst = false } },
        { "ProRes written by FFmpeg, tagged tb",
            makeClip(dir.filePath("prores.mov"), topFirst + QStringList { "-c:v", "prores_ks", "-flags", "+ildct" }),
            "tb", { .interlaced = true, .topFirst = true } },
        { "MPEG-4 in AVI, untagged",
            makeClip(dir.filePath("mpeg4.avi"), topFirst + QStringList { "-c:v", "mpeg4", "-flags", "+ildct+ilme" }),
            "unknown", { .interlaced = true, .topFirst = true } },
        { "Motion JPEG in AVI, untagged",
            makeClip(dir.filePath("mjpeg.avi"), { "-f", "lavfi", "-i", testsrc, "-c:v", "mjpeg" }), "unknown", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stream without field_order reads as "unknown", the tag the untagged cases expect.
        const QJsonObject video = streamsOfType(ffprobe(c.clip), "video").at(0);
        // An ASSERT ends the whole test, so the later cases are not run after a fixture mismatch.
        ASSERT_EQ(video.value("field_order").toString("unknown").toStdString(), c.tag) << "the fixture";
        const MediaInput input(c.clip);
        // The stream index as the probe numbers it, the one FieldOrder::of reads.
        const int index = MediaProbe::describe(input).video->streamIndex;
        const FieldOrder fields = FieldOrder::of(input, index);
        EXPECT_EQ(fields.interlaced, c.fields.interlaced);
        EXPECT_EQ(fields.topFirst, c.fields.topFirst);
    }
}

} // namespace
