#include "Media/MediaTestSupport.h"

#include "Platform/Media/FrameSequence.h"
#include "Platform/Media/MediaInput.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace MediaTestSupport;

namespace {

// A decoded frame as a row gives it, its times in ticks of 1/90000 from the timeline's start:
// its best-effort timestamp (none: the decoder gave it none) and its packet's duration (0: not
// known).
struct Decoded {
    std::optional<int64_t> at;
    int64_t duration = 0;
};

// A frame as it leaves the sequence: which decoded frame it is, its start in ticks from the
// timeline's start, and when it is on screen in seconds.
struct Placed {
    size_t decoded = 0;
    int64_t startTicks = 0;
    double start = 0, end = 0;
};

// Frames at 25 a second (3,600 ticks), as decoders give them: the sequence leaves out a frame
// that starts no later than the one before (a damaged packet's), gives a frame without a time
// of its own the end of the frame before (the timeline's start for the first one), and ends
// each frame where the next one starts, the last one at its own end: its duration, else the
// stream's nominal frame time; where its duration is shorter than a nominal frame (libav's
// guess of one tick), on to where the file says the stream ends, a nominal frame at most.
TEST(FrameSequence, PlacesEachFrameByItsTimeAndTheNextOnes)
{
    // The clock of a transport stream, whose timeline starts 1.4 s into its time base.
    QTemporaryDir dir;
    const QString clip = makeClip(dir.filePath("clock.ts"),
        { "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=0.2", "-c:v", "libx264", "-preset", "ultrafast" });
    ASSERT_DOUBLE_EQ(startTime(clip), 1.4);
    const MediaInput input(clip);
    const StreamClock clock(input, 0);
    ASSERT_EQ(av_cmp_q(clock.timeBase(), AVRational { 1, 90000 }), 0);
    constexpr int64_t kOrigin = 126000; // 1.4 s

    struct Case {
        const char* name;
        std::vector<Decoded> frames;
        int64_t nominal; // the stream's nominal frame time in ticks; 0: none
        std::vector<Placed> expected;
        std::optional<int64_t> streamEnd = {}; // in ticks from the timeline's start; none: not said
    };
    constexpr double kThirtieth = 1.0 / 30; // 3,000 ticks
    const Case cases[] = {
        { "even frames", { { 0, 3600 }, { 3600, 3600 }, { 7200, 3600 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.08 }, { 2, 7200, 0.08, 0.12 } } },
        { "a repeated timestamp is left out; the frame before shows until the next one",
            { { 0, 3600 }, { 3600, 3600 }, { 3600, 3600 }, { 7200, 3600 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.08 }, { 3, 7200, 0.08, 0.12 } } },
        { "a timestamp before the one before is left out",
            { { 0, 3600 }, { 7200, 3600 }, { 3600, 3600 }, { 10800, 3600 } }, 3600,
            { { 0, 0, 0, 0.08 }, { 1, 7200, 0.08, 0.12 }, { 3, 10800, 0.12, 0.16 } } },
        { "a repeat after the last frame: that frame keeps its own end",
            { { 0, 3600 }, { 3600, 1800 }, { 3600, 3600 } }, 3600, { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.06 } } },
        { "a missing timestamp: where the frame before ended, by its own duration",
            { { 0, 1800 }, { std::nullopt, 3600 }, { 7200, 3600 } }, 3600,
            { { 0, 0, 0, 0.02 }, { 1, 1800, 0.02, 0.08 }, { 2, 7200, 0.08, 0.12 } } },
        { "a missing timestamp after a frame of unknown length: a nominal frame time on",
            { { 0, 0 }, { std::nullopt, 3600 } }, 3000,
            { { 0, 0, 0, kThirtieth }, { 1, 3000, kThirtieth, kThirtieth + 0.04 } } },
        { "the first frame without a timestamp: at the timeline's start", { { std::nullopt, 3600 }, { 3600, 3600 } },
            3600, { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.08 } } },
        { "the last frame lasts its own duration", { { 0, 3600 }, { 3600, 1800 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.06 } } },
        { "the last frame of unknown length lasts the nominal frame time", { { 0, 3600 }, { 3600, 0 } }, 3000,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.04 + kThirtieth } } },
        { "a last frame of one tick runs on to where the stream ends", { { 0, 3600 }, { 3600, 1 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.08 } }, 7200 },
        { "a last frame of one tick runs on a nominal frame at most", { { 0, 3600 }, { 3600, 1 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.08 } }, 10800 },
        { "a last frame of one tick runs on no further than the stream", { { 0, 3600 }, { 3600, 1 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.06 } }, 5400 },
        { "a short last frame where the stream ends with it keeps its own end", { { 0, 3600 }, { 3600, 1800 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.06 } }, 5400 },
        { "a short last frame where the stream is said to end before it keeps its own end",
            { { 0, 3600 }, { 3600, 1800 } }, 3600, { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.06 } }, 3000 },
        { "a frame of one tick before the last one ends where the next starts", { { 0, 1 }, { 3600, 3600 } }, 3600,
            { { 0, 0, 0, 0.04 }, { 1, 3600, 0.04, 0.08 } }, 7200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const AVFrame*> decoded;
        std::vector<FrameSequence::Frame> placed;
        const std::optional<int64_t> streamEnd = c.streamEnd ? std::optional(kOrigin + *c.streamEnd) : std::nullopt;
        FrameSequence sequence(FrameClock(clock, c.nominal, streamEnd));
        for (const Decoded& d : c.frames) {
            FramePtr frame = makeFrame();
            frame->best_effort_timestamp = d.at ? kOrigin + *d.at : AV_NOPTS_VALUE;
            frame->pkt_duration = d.duration;
            decoded.push_back(frame.get());
            if (std::optional<FrameSequence::Frame> out = sequence.add(std::move(frame)))
                placed.push_back(std::move(*out));
        }
        if (std::optional<FrameSequence::Frame> out = sequence.finish())
            placed.push_back(std::move(*out));
        EXPECT_EQ(placed.size(), c.expected.size());
        for (size_t i = 0; i < std::min(placed.size(), c.expected.size()); ++i) {
            const Placed& want = c.expected[i];
            EXPECT_EQ(placed[i].frame.get(), decoded[want.decoded]) << "frame " << i;
            EXPECT_EQ(placed[i].startTicks, kOrigin + want.startTicks) << "frame " << i;
            EXPECT_NEAR(placed[i].time.start, want.start, 1e-9) << "frame " << i;
            EXPECT_NEAR(placed[i].time.end, want.end, 1e-9) << "frame " << i;
        }
    }
}

} // namespace
