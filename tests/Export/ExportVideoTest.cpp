// The export's video stage, driven as the export drives it (a source timeline read from the
// span's start, its video packets handed to ExportVideo), on numbered clips: which frames a
// span holds, their times on the source's timeline and in the output.
#include "Media/MediaTestSupport.h"

#include "Export/ExportVideo.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/SpanReader.h"
#include "Platform/Player/PictureReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace MediaTestSupport;

namespace {

// A frame of the span as the stage gives it: the number its picture shows, its output time
// in seconds, when it is on screen on the source's timeline.
struct CutFrame {
    int number = -1;
    double pts = 0;
    FrameTime time;
};

// The frames of `span` of the clip's video, read and cut as the export does it.
std::vector<CutFrame> cut(const QString& clip, const ExportSpan& span)
{
    auto timeline = std::make_unique<SourceTimeline>(std::make_unique<MediaInput>(clip));
    const int video = MediaProbe::describe(timeline->input()).video->streamIndex;
    ExportVideo stage(*timeline, video, span);
    SpanReader reader(std::move(timeline), video);
    std::vector<CutFrame> frames;
    const auto take = [&] {
        while (std::optional<ExportVideo::Frame> frame = stage.next())
            frames.push_back({ frameNumber(frame->frame.get()),
                double(frame->frame->pts) * av_q2d(stage.outputTimeBase()), frame->time });
    };
    EXPECT_TRUE(reader.start(span.start));
    while (!stage.done()) {
        const AVPacket* packet = reader.next();
        if (!packet)
            break;
        if (packet->stream_index == video) {
            stage.read(packet);
            take();
        }
    }
    stage.finish();
    take();
    return frames;
}

// The values ffprobe prints for the video stream's `entries` ("packet=pts,dts"), a line an
// item, without the fields MPEG-TS adds after them.
QList<QByteArray> probed(const QString& path, const char* entries)
{
    const qsizetype fields = QByteArray(entries).count(',') + 1;
    QList<QByteArray> lines;
    for (const QByteArray& line : runTool(QStringLiteral("ffprobe"),
             { "-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of", "csv=p=0", path })
                                      .split('\n'))
        if (!line.trimmed().isEmpty())
            lines.push_back(line.trimmed().split(',').mid(0, fields).join(','));
    return lines;
}

class ExportVideoTest : public ::testing::Test {
protected:
    struct Clip {
        QString path;
        int rate = 25;
        size_t frames = 0;
    };

    // Numbered clips, frame k made to start at k / rate s; only read, made once for the suite.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-g", "12", "-pix_fmt", "yuv420p" };
        const auto make = [](const char* name, double seconds, const QStringList& encode, int rate = 25) {
            s_clips[name]
                = { makeNumberedClip(s_dir->filePath(name), seconds, rate, encode), rate, size_t(seconds * rate) };
        };
        make("bframes.mp4", 2, h264 + QStringList { "-bf", "2" });
        // 120 a second on a clock of 1/600 s, with B-frames: the file's table gives each frame
        // 5/600 s, libav its packets 1/600 s.
        make("coarse.mp4", 1, h264 + QStringList { "-bf", "3", "-video_track_timescale", "600" }, 120);
        // Frame 10's packet stamped with frame 9's times.
        make("repeat.mkv", 1,
            h264 + QStringList { "-bf", "0", "-bsf:v", "setts=ts=if(eq(N\\,10)\\,PREV_OUTPTS\\,PTS)" });
        // Packet 10 (in decoding order, from 0) written without any time: MPEG-TS keeps none
        // for a packet without a showing time, and with B-frames no time is made up for it.
        make("missing.ts", 1,
            h264 + QStringList { "-bf", "2", "-bsf:v", "setts=pts=if(eq(N\\,10)\\,NOPTS\\,PTS)", "-f", "mpegts" });
        // A DVD's program stream: its last frame has no time of its own.
        make("dvd.vob", 1, { "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-f", "vob" });
        // A damaged MXF: the index gives frame 9 no showing time.
        make("lost.mxf", 1, { "-c:v", "mpeg2video", "-g", "12", "-bf", "2" });
        loseMxfTimestamp(s_clips["lost.mxf"].path, 9);
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
        s_clips.clear();
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline std::map<std::string, Clip> s_clips;
};

// The fixtures hold what their rows are about, as ffprobe and ffmpeg's own decode read them.
TEST_F(ExportVideoTest, FixturesHoldWhatTheirRowsNeed)
{
    for (const auto& [name, clip] : s_clips) {
        SCOPED_TRACE(name);
        const std::vector<DecodedFrame> frames = decodedFrames(clip.path);
        ASSERT_EQ(frames.size(), clip.frames);
        for (size_t k = 0; k < frames.size(); ++k) {
            // The repeat: frame 10 decodes at frame 9's time.
            const double start = name == "repeat.mkv" && k == 10 ? 0.36 : double(k) / clip.rate;
            EXPECT_NEAR(frames[k].start, start, 1e-6) << "frame " << k;
        }
    }
    const QString coarse = s_clips.at("coarse.mp4").path;
    EXPECT_EQ(probed(coarse, "stream=time_base,duration_ts"), QList<QByteArray> { "1/600,600" });
    const QList<QByteArray> durations = probed(coarse, "packet=duration");
    EXPECT_EQ(durations.count("1"), durations.size()) << "libav gives each packet one tick";
    const QList<QByteArray> repeat = probed(s_clips.at("repeat.mkv").path, "packet=pts");
    ASSERT_GE(repeat.size(), 11);
    EXPECT_EQ(repeat[9], repeat[10]);
    EXPECT_EQ(probed(s_clips.at("missing.ts").path, "packet=pts,dts").count("N/A,N/A"), 1);
    // The frame whose packet has no time is frame 11; the decoder times it by a later packet.
    EXPECT_EQ(probed(s_clips.at("missing.ts").path, "frame=pts").indexOf("N/A"), 11);
    EXPECT_EQ(probed(s_clips.at("dvd.vob").path, "frame=best_effort_timestamp").back(), "N/A");
    // Frame 9's packet has a decode time but no showing time; ffmpeg decodes it in its place.
    const QList<QByteArray> lost = probed(s_clips.at("lost.mxf").path, "packet=pts");
    EXPECT_EQ(lost.count("N/A"), 1);
    EXPECT_EQ(probed(s_clips.at("lost.mxf").path, "frame=pts").indexOf("N/A"), 9);
}

// A span holds the frame on screen at its start (that frame begins the output at 0, its time on
// the source's timeline its own) and every frame begun before its end, that is, more than a
// millisecond before it; the last one ends at the span's end, or at its own end where that
// comes first (a frame's length where libav guesses one tick). Frames after the first keep the source's spacing from
// the span's start. Repeated times leave out the repeat (the frame before shows until the next one), a frame without a
// time starts where the one before ended, and one whose packet lost only its showing time starts where ffmpeg's decode
// puts it.
TEST_F(ExportVideoTest, CutsTheSpanAtTheFramesOnScreenAtItsEdges)
{
    struct Edge {
        int number;
        double start, end;
    };
    struct Case {
        const char* name;
        const char* clip;
        ExportSpan span;
        size_t count;
        Edge first, last;
        std::set<int> leftOut; // numbers between the first and the last
    };
    const Case cases[] = {
        { "the whole file", "bframes.mp4", { 0, 2.0 }, 50, { 0, 0, 0.04 }, { 49, 1.96, 2.0 }, {} },
        { "starting inside a frame", "bframes.mp4", { 0.41, 0.80 }, 10, { 10, 0.40, 0.44 }, { 19, 0.76, 0.80 }, {} },
        { "starting on a frame's start", "bframes.mp4", { 0.40, 0.80 }, 10, { 10, 0.40, 0.44 }, { 19, 0.76, 0.80 },
            {} },
        { "starting the same instant as a frame's start", "bframes.mp4", { 0.3991, 0.80 }, 10, { 10, 0.40, 0.44 },
            { 19, 0.76, 0.80 }, {} },
        { "starting 2 ms before a frame's start", "bframes.mp4", { 0.398, 0.80 }, 11, { 9, 0.36, 0.40 },
            { 19, 0.76, 0.80 }, {} },
        { "ending inside a frame", "bframes.mp4", { 0.40, 0.81 }, 11, { 10, 0.40, 0.44 }, { 20, 0.80, 0.81 }, {} },
        { "ending the same instant as a frame's start", "bframes.mp4", { 0.40, 0.7995 }, 10, { 10, 0.40, 0.44 },
            { 19, 0.76, 0.7995 }, {} },
        { "ending past the last frame", "bframes.mp4", { 1.5, 2.5 }, 13, { 37, 1.48, 1.52 }, { 49, 1.96, 2.0 }, {} },
        { "a repeated time", "repeat.mkv", { 0, 1.0 }, 24, { 0, 0, 0.04 }, { 24, 0.96, 1.0 }, { 10 } },
        { "starting in the frame before a repeat", "repeat.mkv", { 0.37, 0.60 }, 5, { 9, 0.36, 0.44 },
            { 14, 0.56, 0.60 }, { 10 } },
        { "a packet without a time", "missing.ts", { 0, 1.0 }, 25, { 0, 0, 0.04 }, { 24, 0.96, 1.0 }, {} },
        { "starting inside the frame without a time", "missing.ts", { 0.45, 0.60 }, 4, { 11, 0.44, 0.48 },
            { 14, 0.56, 0.60 }, {} },
        { "the last frame without a time", "dvd.vob", { 0, 1.0 }, 25, { 0, 0, 0.04 }, { 24, 0.96, 1.0 }, {} },
        { "ending past the last frame without a time", "dvd.vob", { 0.5, 1.5 }, 13, { 12, 0.48, 0.52 },
            { 24, 0.96, 1.0 }, {} },
        { "a frame that lost its time in a damaged MXF", "lost.mxf", { 0, 1.0 }, 25, { 0, 0, 0.04 }, { 24, 0.96, 1.0 },
            {} },
        { "starting inside the frame that lost its time", "lost.mxf", { 0.37, 0.60 }, 6, { 9, 0.36, 0.40 },
            { 14, 0.56, 0.60 }, {} },
        { "the whole file, each packet a tick long", "coarse.mp4", { 0, 1.0 }, 120, { 0, 0, 1.0 / 120 },
            { 119, 119.0 / 120, 1.0 }, {} },
        { "ending past the last frame, each packet a tick long", "coarse.mp4", { 0.5, 1.5 }, 60,
            { 60, 0.5, 0.5 + 1.0 / 120 }, { 119, 119.0 / 120, 1.0 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + c.clip + ")");
        const Clip& clip = s_clips.at(c.clip);
        const std::vector<CutFrame> frames = cut(clip.path, c.span);
        EXPECT_EQ(frames.size(), c.count);
        if (frames.empty())
            continue;
        for (const auto& [frame, edge] : { std::pair { frames.front(), c.first }, { frames.back(), c.last } }) {
            EXPECT_EQ(frame.number, edge.number);
            EXPECT_NEAR(frame.time.start, edge.start, 1e-6) << "frame " << edge.number;
            EXPECT_NEAR(frame.time.end, edge.end, 1e-6) << "frame " << edge.number;
        }
        EXPECT_EQ(frames.front().pts, 0);
        for (size_t i = 1; i < frames.size(); ++i) {
            int expected = frames[i - 1].number + 1;
            while (c.leftOut.count(expected))
                ++expected;
            EXPECT_EQ(frames[i].number, expected) << "frame " << i;
            const double start = double(frames[i].number) / clip.rate;
            EXPECT_NEAR(frames[i].time.start, start, 1e-6) << "frame " << i;
            EXPECT_NEAR(frames[i - 1].time.end, start, 1e-6) << "frame " << i - 1 << " shows until the next one";
            EXPECT_NEAR(frames[i].pts, start - c.span.start, 1e-5) << "frame " << i;
        }
    }
}

// The editor's last frame, which it shows past the end and on which its playhead stops, is
// the export's: a marker the editor shows on it is drawn on it. (The editor looks for it at
// the file's length, which libav measures short of the DVD's last frames, that carry no time.)
TEST_F(ExportVideoTest, TheEditorsLastFrameIsTheExportsLast)
{
    for (const auto& [name, clip] : s_clips) {
        if (name == "dvd.vob")
            continue;
        SCOPED_TRACE(name);
        const std::vector<CutFrame> frames = cut(clip.path, { 0, double(clip.frames) / clip.rate + 1.0 });
        ASSERT_FALSE(frames.empty());
        const std::optional<FrameTime> last = PictureReader::open(clip.path)->lastFrame();
        ASSERT_TRUE(last);
        EXPECT_NEAR(last->start, frames.back().time.start, 1e-9);
        EXPECT_NEAR(last->end, frames.back().time.end, 1e-9);
    }
}

} // namespace
