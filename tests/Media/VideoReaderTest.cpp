#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/VideoReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace MediaTestSupport;

namespace {

class VideoReaderTest : public ::testing::Test {
protected:
    // Numbered clips of two seconds at 25 frames a second, a keyframe every 12 frames, each
    // with two B-frames between its pictures; the program stream's keyframes carry no showing
    // time of their own, and show three frames after they are decoded; libav gives the packets
    // of the MP4 on a clock of 1/600 s one tick each, where its table gives 24.
    std::vector<QString> clips()
    {
        const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-g", "12", "-bf", "2", "-pix_fmt",
            "yuv420p" };
        return {
            makeNumberedClip(m_dir.filePath("bframes.ts"), 2, 25, h264 + QStringList { "-f", "mpegts" }, "320x192"),
            makeNumberedClip(m_dir.filePath("bframes.mp4"), 2, 25, h264, "320x192"),
            makeNumberedClip(m_dir.filePath("coarse-clock.mp4"), 2, 25,
                h264 + QStringList { "-video_track_timescale", "600" }, "320x192"),
            makeNumberedClip(m_dir.filePath("dvd.vob"), 2, 25,
                { "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-f", "vob" }, "320x192"),
        };
    }

    static std::unique_ptr<VideoReader> open(const QString& clip)
    {
        auto timeline = std::make_unique<SourceTimeline>(std::make_unique<MediaInput>(clip));
        const int video = MediaProbe::describe(timeline->input()).video->streamIndex;
        return std::make_unique<VideoReader>(std::move(timeline), video);
    }

    // Runs `check` on each clip, with ffmpeg's decode of its 50 frames and a reader on it.
    template <typename Check> void forEachClip(Check check)
    {
        for (const QString& clip : clips()) {
            SCOPED_TRACE(clip.toStdString());
            const std::vector<DecodedFrame> frames = decodedFrames(clip);
            ASSERT_EQ(frames.size(), 50u);
            check(clip, frames, *open(clip));
        }
    }

    QTemporaryDir m_dir;
};

// Reading for the frame on screen at a time starts at the latest keyframe shown by then, as
// its decoder times it, and reaches that frame with the time ffmpeg's decode of the whole file
// gives it: at each frame's start, and at the same instant as the next one's (that one).
TEST_F(VideoReaderTest, ReadsFromTheLatestKeyframeShownByThen)
{
    forEachClip([](const QString&, const std::vector<DecodedFrame>& frames, VideoReader& reader) {
        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            for (const auto& [at, shown] :
                { std::pair { frames[i].start, i }, { frames[i + 1].start - 0.0005, i + 1 } }) {
                const auto keyframe = std::find_if(std::make_reverse_iterator(frames.begin() + long(shown) + 1),
                    frames.rend(), [](const DecodedFrame& f) { return f.keyframe; });
                ASSERT_NE(keyframe, frames.rend()) << at;
                ASSERT_TRUE(reader.startAt(at));
                std::optional<FrameSequence::Frame> frame = reader.next();
                ASSERT_TRUE(frame) << at;
                EXPECT_NEAR(frame->time.start, keyframe->start, 1e-6) << "reading for " << at << " starts at";
                while (frame && frame->time.endedBy(at))
                    frame = reader.next();
                ASSERT_TRUE(frame) << at;
                EXPECT_NEAR(frame->time.start, frames[shown].start, 1e-6) << "frame on screen at " << at;
                if (shown + 1 < frames.size()) {
                    EXPECT_NEAR(frame->time.end, frames[shown + 1].start, 1e-6) << at;
                }
            }
        }
    });
}

// The frame on screen at a time, looked up as the export times it: by its packets' times
// where they have them, by its decoder's where they do not (the program stream's last frame
// has none of its own). Past the last frame, the last one.
TEST_F(VideoReaderTest, FindsTheFrameOnScreenAsItsDecoderTimesIt)
{
    forEachClip([](const QString&, const std::vector<DecodedFrame>& frames, VideoReader& reader) {
        for (const size_t i : { size_t(0), size_t(10), size_t(11), size_t(12), size_t(35), size_t(48) }) {
            const double at = (frames[i].start + frames[i + 1].start) / 2;
            const std::optional<FrameTime> found = reader.frameAt(at);
            ASSERT_TRUE(found) << at;
            EXPECT_NEAR(found->start, frames[i].start, 1e-6) << at;
            EXPECT_NEAR(found->end, frames[i + 1].start, 1e-6) << at;
        }
        const std::optional<FrameTime> last = reader.frameAt(std::numeric_limits<double>::max());
        ASSERT_TRUE(last);
        EXPECT_NEAR(last->start, frames.back().start, 1e-6);
        EXPECT_NEAR(last->end, frames.back().start + 0.04, 1e-6) << "a frame's time at 25 frames a second";
    });
}

// Reading to a time that passes over the frames ending by then decodes fewer of them where
// they have times of their own (the B-frames no other frame refers to), and gives the frame
// on screen then, and those after it, as ffmpeg's decode of the whole file does: the same
// pictures at the same times.
TEST_F(VideoReaderTest, PassingOverFramesOnTheWayGivesTheSameFramesFromTheTimeOn)
{
    forEachClip([](const QString& clip, const std::vector<DecodedFrame>& frames, VideoReader& reader) {
        // The last frame of a keyframe interval and the one before it, with B-frames on the way;
        // the one after a keyframe, with none.
        for (const auto& [shown, bFramesOnTheWay] :
            { std::pair { size_t(23), true }, { size_t(34), true }, { size_t(37), false } }) {
            const double at = frames[shown].start + 0.001;
            ASSERT_TRUE(reader.startAt(at));
            int readWhole = 0;
            while (const std::optional<FrameSequence::Frame> frame = reader.next()) {
                ++readWhole;
                if (!frame->time.endedBy(at))
                    break;
            }
            ASSERT_TRUE(reader.startAt(at));
            reader.passOver(at);
            int readPassing = 0;
            std::optional<FrameSequence::Frame> frame;
            do {
                frame = reader.next();
                ++readPassing;
            } while (frame && frame->time.endedBy(at));
            EXPECT_LE(readPassing, readWhole) << at;
            if (bFramesOnTheWay && clip.endsWith(".mp4")) {
                EXPECT_LT(readPassing, readWhole) << "its B-frames are passed over on the way to " << at;
            }
            for (size_t i = shown; i < shown + 4; ++i, frame = reader.next()) {
                ASSERT_TRUE(frame) << at;
                EXPECT_EQ(frameNumber(frame->frame.get()), int(i)) << at;
                EXPECT_NEAR(frame->time.start, frames[i].start, 1e-6) << at;
                EXPECT_NEAR(frame->time.end, frames[i + 1].start, 1e-6) << at;
            }
        }
    });
}

} // namespace
