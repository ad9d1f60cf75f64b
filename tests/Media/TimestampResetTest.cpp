#include "Platform/Media/TimestampReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Stamp = TimestampReset::Stamp;

// A stream on the 90 kHz clock of 33 bits that transport streams carry, whose decoder holds
// `reorder` frames back to show them in order.
struct Stream {
    explicit Stream(int reorder)
    {
        stream = avformat_new_stream(context.get(), nullptr);
        stream->time_base = { 1, 90000 };
        stream->pts_wrap_bits = 33;
        stream->codecpar->video_delay = reorder;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context { avformat_alloc_context(),
        avformat_free_context };
    AVStream* stream = nullptr;
};

constexpr int64_t kFrame = 3600; // 25 frames a second
constexpr int64_t kWrap = int64_t(1) << 33;

// `count` frames from `from` on as a transport stream carries them, in decoding order: each
// decoded a frame after the one before and shown two frames later; their packets' length
// `length`, 0 where the stream does not say.
std::vector<Stamp> run(int64_t from, int count, int64_t length = 0)
{
    std::vector<Stamp> stamps;
    for (int i = 0; i < count; ++i)
        stamps.push_back({ 0, from + i * kFrame, from + (i + 2) * kFrame, length });
    return stamps;
}

// `count` frames from `from` on, each `frame` long, with `depth` B-frames after each keyframe
// or P-frame, in decoding order (for two: shown 0, 3, 1, 2, 6, 4, 5...), as an MPEG program
// stream carries them: only anchors carry a decode time apart from their showing time. Without
// decode times, every packet carries its showing time alone, as some muxers write video.
std::vector<Stamp> bFrames(int64_t from, int count, bool decodeTimes, int depth = 2, int64_t frame = kFrame)
{
    std::vector<Stamp> stamps;
    for (int i = 0; i < count; ++i) {
        const int shown = i == 0 ? 0 : ((i - 1) % (depth + 1) == 0 ? i + depth : i - 1);
        const int64_t showTime = from + (shown + 1) * frame;
        stamps.push_back({ 0, decodeTimes ? from + i * frame : showTime, showTime, frame });
    }
    return stamps;
}

// The same with two B-frames as libav reads a DVD's program stream, whose packets hold several
// small frames: the times a packet carries are those of the first frame that starts in it. Only
// one anchor in four keeps its showing time beside its decode time; libav gives the others the
// decode time alone.
std::vector<Stamp> programStream(int64_t from, int count)
{
    std::vector<Stamp> stamps = bFrames(from, count, true);
    for (size_t i = 1; i < stamps.size(); ++i)
        if (i % 3 == 1 && i % 12 != 1)
            stamps[i].shown = stamps[i].decoded;
    return stamps;
}

// `count` frames from `from` on, each `frame` long, decoded in the order they are shown, as a
// codec that reorders nothing codes them; their packets carry showing times alone.
std::vector<Stamp> inOrder(int64_t from, int count, int64_t frame = kFrame)
{
    std::vector<Stamp> stamps;
    for (int i = 0; i < count; ++i)
        stamps.push_back({ 0, from + i * frame, from + i * frame, frame });
    return stamps;
}

// A keyframe and `groups` groups of an anchor and five B-frames after it, from `from` on, in
// decoding order as x264 codes them with B-pyramids: the anchor, the B-frame in the middle that
// the others refer to, then the others (shown 0, 6, 3, 1, 2, 4, 5, 12, 9, 7...); their packets
// carry showing times alone. The decoder holds two frames back: with one, frames 1 and 2 would
// come after 3 had been shown.
std::vector<Stamp> pyramid(int64_t from, int groups)
{
    std::vector<Stamp> stamps { { 0, from, from, kFrame } };
    for (int g = 0; g < groups; ++g) {
        for (const int at : { 6, 3, 1, 2, 4, 5 }) {
            const int64_t shown = from + (6 * g + at) * kFrame;
            stamps.push_back({ 0, shown, shown, kFrame });
        }
    }
    return stamps;
}

// The stamps of a recording as a parser reads them: its first packet a keyframe's.
std::vector<Stamp> keyframeFirst(std::vector<Stamp> stamps)
{
    stamps.front().key = true;
    return stamps;
}

// After a seek in a program stream, libav gives the keyframe its showing time as its decode time.
std::vector<Stamp> afterASeek(std::vector<Stamp> stamps)
{
    stamps.front().decoded = stamps.front().shown;
    return stamps;
}

std::vector<Stamp> join(std::vector<Stamp> a, const std::vector<Stamp>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Stamp at(int64_t ticks)
{
    return { 0, ticks, ticks + 2 * kFrame };
}

// Read through, times start again where they step back, or jump ahead by more than any pause
// in one recording, and the next packet goes on from there: also where the later recording's
// decode times lie a frame and a half back, and where the latest decode time given lies frames
// before the earlier recording's end. One damaged time, back or ahead, is no join, and neither
// is a pause, the clock's wrap, nor frames shown out of their decoding order where the packets
// carry no decode times of their own, however far before the latest where the decoder has shown
// the frames before them. Where it reorders nothing, any step back of a showing time is a join;
// a keyframe shown no later than the latest frame is one too.
TEST(TimestampReset, FollowsTheTimesAsTheFileIsReadThrough)
{
    constexpr int64_t kMinute = 60 * 90000;
    const struct {
        const char* name;
        std::vector<Stamp> stamps;
        std::optional<size_t> reset; // the packet where the times start again
        double step = 0;
        int reorder = 1; // frames the decoder holds back
    } rows[] = {
        { "one recording", run(0, 50), std::nullopt },
        { "a second one from the start", join(run(0, 50), run(0, 50)), 50, -49 * 0.04 },
        { "a second one half a second back", join(run(0, 50), run(49 * kFrame - 45000, 50)), 50, -0.5 },
        { "one damaged time back", join(join(run(0, 20), { at(7) }), run(21 * kFrame, 20)), std::nullopt },
        { "a second one a frame and a half back", join(run(0, 50, kFrame), run(50 * kFrame - 5400, 50, kFrame)), 50,
            -0.06 },
        { "one damaged time back, a frame long",
            join(join(run(0, 20, kFrame), { Stamp { 0, 7, 7 + 2 * kFrame, kFrame } }), run(21 * kFrame, 20, kFrame)),
            std::nullopt },
        { "one damaged time ahead", join(join(run(0, 20), { at(900000000) }), run(21 * kFrame, 20)), std::nullopt },
        { "a damaged packet without a time", join(join(run(0, 20), { Stamp {} }), run(21 * kFrame, 20)), std::nullopt },
        { "a pause of two seconds", join(run(0, 20), run(70 * kFrame, 20)), std::nullopt },
        { "a pause of five minutes", join(run(0, 20), run(20 * kFrame + 5 * kMinute, 20)), std::nullopt },
        { "a second one 52 minutes ahead", join(run(0, 20), run(19 * kFrame + 52 * kMinute, 20)), 20, 52 * 60.0 },
        { "the clock wraps", run(kWrap - 10 * kFrame, 20), std::nullopt },
        // libav moves a time a minute and more before the file's first a whole period ahead.
        { "a second one long before, moved ahead by libav", join(run(9000000, 20), run(kWrap, 20)), 20, -100.76 },
        { "a second one 22 hours before, moved ahead by libav",
            join(run(22 * 60 * kMinute, 20), run(kWrap + 19 * kFrame, 20)), 20, (kWrap - 22 * 60 * kMinute) / 90000.0 },
        { "B-frames in a program stream", bFrames(0, 60, true), std::nullopt },
        { "B-frames after a seek", afterASeek(bFrames(0, 60, true)), std::nullopt },
        { "B-frames without decode times", bFrames(0, 60, false), std::nullopt },
        { "a second one without decode times a second back",
            join(bFrames(0, 60, false), bFrames(35 * kFrame, 30, false)), 60, -1.0 },
        // The latest decode time given lies up to a dozen frames before the end: the later
        // recording counts from the packets decoded since.
        { "a program stream's anchors with decode times alone", programStream(0, 157), std::nullopt },
        { "one damaged time in a program stream",
            join(join(programStream(0, 40), { Stamp { 0, 7, 7, kFrame } }), programStream(41 * kFrame, 40)),
            std::nullopt },
        { "a second one 0.3 s back in a program stream",
            join(programStream(0, 157), programStream(157 * kFrame - 27000, 157)), 157, -0.3 },
        { "a second one 0.1 s back in a program stream",
            join(programStream(0, 157), programStream(157 * kFrame - 9000, 157)), 157, -0.1 },
        // Frames shown further before the latest than half a second, where the decoder has shown
        // those before them.
        { "three B-frames at 5 frames a second without decode times", bFrames(0, 101, false, 3, 18000), std::nullopt },
        { "eight B-frames at 10 frames a second without decode times", bFrames(0, 100, false, 8, 9000), std::nullopt },
        { "the same where the decoder holds two frames back", bFrames(0, 100, false, 8, 9000), std::nullopt, 0, 2 },
        { "a second one 2 s back, three B-frames at 5 frames a second without decode times",
            join(bFrames(0, 101, false, 3, 18000), bFrames(90 * 18000, 50, false, 3, 18000)), 101, -2.0 },
        // Pyramids of B-frames: two frames in a row are shown before the latest but one.
        { "B-pyramids without decode times", pyramid(0, 16), std::nullopt, 0, 2 },
        { "a second one a second back after B-pyramids without decode times",
            join(pyramid(0, 16), pyramid(71 * kFrame, 16)), 97, -1.0, 2 },
        // Where the codec reorders nothing, a showing time that does not rise is a later
        // recording's, a frame back or less; a damaged time is followed by the frame after the
        // one it stands for.
        { "without reordering", inOrder(0, 50), std::nullopt, 0, 0 },
        { "a second one a frame back without reordering", join(inOrder(0, 50), inOrder(49 * kFrame, 50)), 50, -0.04,
            0 },
        { "a second one 0.05 s back without reordering", join(inOrder(0, 50), inOrder(50 * kFrame - 4500, 50)), 50,
            -0.05, 0 },
        { "a second one three frames back without reordering", join(inOrder(0, 50), inOrder(47 * kFrame, 50)), 50,
            -0.12, 0 },
        { "one damaged time a frame back without reordering",
            join(join(inOrder(0, 20), inOrder(19 * kFrame, 1)), inOrder(21 * kFrame, 20)), std::nullopt, 0, 0 },
        { "a second one less than a frame back without reordering, its times still rising",
            join(inOrder(0, 50), keyframeFirst(inOrder(50 * kFrame - 1800, 50))), std::nullopt, 0, 0 },
        // A keyframe shown no later than the latest frame starts a later recording, however few
        // frames it is shown before.
        { "a second one 0.05 s back after B-pyramids, its keyframe flagged",
            join(pyramid(0, 16), keyframeFirst(pyramid(97 * kFrame - 4500, 16))), 97, -0.05, 2 },
        { "a second one 0.05 s back after B-frames without decode times, its keyframe flagged",
            join(bFrames(0, 60, false), keyframeFirst(bFrames(61 * kFrame - 4500, 60, false))), 60, -0.05 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Stream s(row.reorder);
        TimestampReset::Follower follower(s.stream);
        std::optional<TimestampReset> found;
        std::optional<size_t> foundAt;
        for (size_t i = 0; i < row.stamps.size() && !found; ++i) {
            Stamp stamp = row.stamps[i];
            stamp.position = int64_t(i) * 188;
            found = follower.follow(stamp);
            foundAt = i;
        }
        ASSERT_EQ(found.has_value(), row.reset.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->bytePosition, int64_t(*row.reset) * 188) << "where the second recording starts";
        EXPECT_EQ(*foundAt, *row.reset + 1) << "borne out by the next packet";
        EXPECT_NEAR(found->step, row.step, 1e-6);
    }
}

} // namespace
