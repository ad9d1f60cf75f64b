#include "Media/MediaTestSupport.h"

#include "Platform/Player/PictureReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace MediaTestSupport;

namespace {

// Numbered clips of two seconds at 25 frames a second, a keyframe every 25 frames, with
// B-frames between their pictures: three no other frame refers to (the H.264 ones, without a
// pyramid, which a lookup passes over on its way), and a program stream's two, whose keyframes
// carry no showing time of their own.
class PictureReaderTest : public ::testing::Test {
protected:
    std::vector<QString> clips()
    {
        const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "3", "-x264-params",
            "b-pyramid=none:b-adapt=0:threads=1", "-pix_fmt", "yuv420p" };
        return {
            makeNumberedClip(m_dir.filePath("bframes.mp4"), 2, 25, h264, "320x192"),
            makeNumberedClip(m_dir.filePath("bframes.ts"), 2, 25, h264 + QStringList { "-f", "mpegts" }, "320x192"),
            makeNumberedClip(m_dir.filePath("dvd.vob"), 2, 25,
                { "-c:v", "mpeg2video", "-threads", "1", "-g", "25", "-bf", "2", "-f", "vob" }, "320x192"),
        };
    }

    // Runs `check` on each clip, with ffmpeg's decode of its 50 frames and a reader on it.
    template <typename Check> void forEachClip(Check check)
    {
        for (const QString& clip : clips()) {
            SCOPED_TRACE(clip.toStdString());
            const std::vector<DecodedFrame> frames = decodedFrames(clip);
            ASSERT_EQ(frames.size(), 50u);
            const std::unique_ptr<PictureReader> reader = PictureReader::open(clip);
            ASSERT_TRUE(reader);
            check(clip, frames, *reader);
        }
    }

    // The reader's frame at the middle of frame `i` is that frame, timed as ffmpeg's decode.
    static void expectFrame(PictureReader& reader, const std::vector<DecodedFrame>& frames, size_t i, const char* how)
    {
        const double at = i + 1 < frames.size() ? (frames[i].start + frames[i + 1].start) / 2 : frames[i].start;
        const std::optional<PictureReader::Frame> frame = reader.frameAt(at);
        ASSERT_TRUE(frame) << how << " frame " << i;
        EXPECT_EQ(frameNumber(frame->picture.get()), int(i)) << how << " at " << at;
        EXPECT_NEAR(frame->time.start, frames[i].start, 1e-6) << how << " frame " << i;
        if (i + 1 < frames.size()) {
            EXPECT_NEAR(frame->time.end, frames[i + 1].start, 1e-6) << how << " frame " << i;
        }
    }

    // Stops a lookup once its reading has got past `seconds`: it has started once it reads on to
    // them, and got past once it no longer does.
    static PictureReader::Stopping readPast(const PictureReader& reader, double seconds)
    {
        // Shared by the copies a lookup may make of it.
        auto started = std::make_shared<bool>(false);
        return [&reader, seconds, started] {
            const bool before = reader.readsOnTo(seconds);
            *started = *started || before;
            return *started && !before;
        };
    }

    QTemporaryDir m_dir;
};

// Around a seek, the arrow keys step back and forth frame by frame: each step shows the frame
// ffmpeg decodes there, whether it comes from the frames kept or from reading on, across the
// B-frames the seek passed over and across a keyframe.
TEST_F(PictureReaderTest, StepsBackAndForthAroundASeekShowTheFramesThere)
{
    forEachClip([](const QString&, const std::vector<DecodedFrame>& frames, PictureReader& reader) {
        for (const size_t target : { size_t(45), size_t(22), size_t(26) }) {
            expectFrame(reader, frames, target, "the seek's");
            for (size_t back = 1; back <= 12 && back <= target; ++back)
                expectFrame(reader, frames, target - back, "a step back to");
            for (size_t i = target - std::min<size_t>(12, target) + 1; i < frames.size() && i <= target + 6; ++i)
                expectFrame(reader, frames, i, "a step forward to");
        }
        // A seek to a frame right after the one sought before, and back to it.
        expectFrame(reader, frames, 45, "the seek's");
        expectFrame(reader, frames, 44, "the frame before the last seek's");
        expectFrame(reader, frames, 43, "two before the last seek's");
        expectFrame(reader, frames, 49, "the last");
        expectFrame(reader, frames, 1, "back from the end to the second");
        expectFrame(reader, frames, 0, "the first");
    });
}

// A lookup that a newer one stops leaves the reading where it got to: a later time goes on from
// there, an earlier one reads afresh, and both show their frames.
TEST_F(PictureReaderTest, AStoppedLookupLeavesTheReadingForTheNext)
{
    forEachClip([](const QString& clip, const std::vector<DecodedFrame>& frames, PictureReader& reader) {
        const double at = (frames[40].start + frames[41].start) / 2;
        // Stopped as it decodes its last frames: how often it asks whether to stop, in a
        // lookup of its own.
        int asks = 0;
        ASSERT_TRUE(PictureReader::open(clip)->frameAt(at, [&asks] { return ++asks < 0; }));
        int asked = 0;
        EXPECT_FALSE(reader.frameAt(at, [&] { return ++asked >= asks - 2; })) << "stopped on its way";
        const double later = (frames[44].start + frames[45].start) / 2;
        EXPECT_TRUE(reader.readsOnTo(later));
        expectFrame(reader, frames, 44, "after a stop, on to");
        expectFrame(reader, frames, 40, "after a stop, back to");
        expectFrame(reader, frames, 30, "after a stop, further back to");
    });
}

// A lookup far ahead passes over the B-frames before its target as the decoder takes them;
// stopped once it has read past frame 40, it leaves frames 42 to 44 undecoded behind where the
// reading got to. A lookup of frame 43 then reads on by its time, but its frame is not coming:
// it reads afresh, and shows it.
TEST_F(PictureReaderTest, ALookupReadingOnToAFramePassedOverReadsAfresh)
{
    forEachClip([](const QString&, const std::vector<DecodedFrame>& frames, PictureReader& reader) {
        const auto middle = [&](size_t i) { return (frames[i].start + frames[i + 1].start) / 2; };
        EXPECT_FALSE(reader.frameAt(middle(45), readPast(reader, middle(40)))) << "stopped past frame 40";
        ASSERT_TRUE(reader.readsOnTo(middle(43)));
        expectFrame(reader, frames, 43, "after a stop, on to a frame passed over:");
        expectFrame(reader, frames, 45, "then on to");
    });
}

// A lookup stopped on its way tells the frame it got to: one decoded before the time asked
// for, in its keyframe's interval, numbered and timed as ffmpeg decodes it; nothing for a time
// the reading is not on its way to.
TEST_F(PictureReaderTest, AStoppedLookupTellsTheFrameItGotTo)
{
    forEachClip([](const QString&, const std::vector<DecodedFrame>& frames, PictureReader& reader) {
        const auto middle = [&](size_t i) { return (frames[i].start + frames[i + 1].start) / 2; };
        ASSERT_FALSE(reader.frameAt(middle(45), readPast(reader, middle(30))));
        const std::optional<PictureReader::Frame> reached = reader.reached(middle(45));
        ASSERT_TRUE(reached);
        const int number = frameNumber(reached->picture.get());
        EXPECT_GE(number, 25) << "in the keyframe's interval of frame 45";
        EXPECT_LT(number, 45);
        EXPECT_NEAR(reached->time.start, frames[size_t(number)].start, 1e-6);
        EXPECT_FALSE(reader.reached(middle(20))) << "a time before the reading";
        EXPECT_FALSE(reader.reached(middle(number))) << "the frame's own time: a lookup finds it";
    });
}

// Opening and looking up can be stopped: a closed editor does not wait for them.
TEST_F(PictureReaderTest, OpeningAndLookupsStopWhenAsked)
{
    const QString clip = clips().front();
    const auto now = [] { return true; };
    EXPECT_FALSE(PictureReader::open(clip, now));
    const std::unique_ptr<PictureReader> reader = PictureReader::open(clip);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->lastFrame(now));
    EXPECT_FALSE(reader->readPointFor(1.5, now));
    EXPECT_FALSE(reader->frameAt(1.5, now));
    const std::optional<FrameTime> last = reader->lastFrame();
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->start, 1.96, 1e-6);
}

// A Matroska file written to a pipe has no length in its header: its last frame is found
// all the same, without reading the file through for the length.
TEST_F(PictureReaderTest, FindsTheLastFrameOfAFileWithoutALength)
{
    const QString piped = m_dir.filePath("piped.mkv");
    QFile file(piped);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(runTool(QStringLiteral("ffmpeg"),
        { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-preset",
            "ultrafast", "-threads", "1", "-f", "matroska", "-" }));
    file.close();
    ASSERT_FALSE(ffprobe(piped).value("format").toObject().contains("duration"));
    const std::unique_ptr<PictureReader> reader = PictureReader::open(piped);
    ASSERT_TRUE(reader);
    const std::optional<FrameTime> last = reader->lastFrame();
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->start, 1.96, 1e-6);
    EXPECT_NEAR(last->end, 2.0, 1e-6);
}

} // namespace
