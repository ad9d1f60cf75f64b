#include "Platform/Media/TimestampReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A stream on the 90 kHz clock of 33 bits that transport streams carry.
struct Stream {
    Stream()
    {
        stream = avformat_new_stream(context.get(), nullptr);
        stream->time_base = { 1, 90000 };
        stream->pts_wrap_bits = 33;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context { avformat_alloc_context(),
        avformat_free_context };
    AVStream* stream = nullptr;
};

// Read through, decode times start again where they step back and the next packet goes on
// from there; one damaged time, back or ahead, is no reset, and neither is a gap ahead nor
// the clock's wrap. Times at 25 frames a second, in 90 kHz ticks.
TEST(TimestampReset, FollowsTheTimesAsTheFileIsReadThrough)
{
    constexpr int64_t kFrame = 3600;
    constexpr int64_t kWrap = int64_t(1) << 33;
    const auto run = [](int64_t from, int count) {
        std::vector<int64_t> ticks;
        for (int i = 0; i < count; ++i)
            ticks.push_back(from + i * kFrame);
        return ticks;
    };
    const auto join = [](std::vector<int64_t> a, const std::vector<int64_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* name;
        std::vector<int64_t> ticks;
        std::optional<size_t> reset; // the packet where the times start again
        double stepBack = 0;
    } rows[] = {
        { "one recording", run(0, 50), std::nullopt },
        { "a second one from the start", join(run(0, 50), run(0, 50)), 50, 49 * 0.04 },
        { "a second one half a second back", join(run(0, 50), run(49 * kFrame - 45000, 50)), 50, 0.5 },
        { "one damaged time back", join(join(run(0, 20), { 7 }), run(21 * kFrame, 20)), std::nullopt },
        { "one damaged time ahead", join(join(run(0, 20), { 900000000 }), run(21 * kFrame, 20)), std::nullopt },
        { "a damaged packet without a time", join(join(run(0, 20), { AV_NOPTS_VALUE }), run(21 * kFrame, 20)),
            std::nullopt },
        { "a gap ahead in one recording", join(run(0, 20), run(1000 * kFrame, 20)), std::nullopt },
        { "the clock wraps", run(kWrap - 10 * kFrame, 20), std::nullopt },
        // libav moves a time a minute and more before the file's first a whole period ahead.
        { "a second one long before, moved ahead by libav", join(run(9000000, 20), run(kWrap, 20)), 20, 100.76 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Stream s;
        TimestampReset::Follower follower(s.stream);
        std::optional<TimestampReset> found;
        std::optional<size_t> at;
        for (size_t i = 0; i < row.ticks.size() && !found; ++i) {
            found = follower.follow(int64_t(i) * 188, row.ticks[i]);
            at = i;
        }
        ASSERT_EQ(found.has_value(), row.reset.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->bytePosition, int64_t(*row.reset) * 188) << "where the second recording starts";
        EXPECT_EQ(*at, *row.reset + 1) << "borne out by the next packet";
        EXPECT_NEAR(found->stepBack, row.stepBack, 1e-6);
    }
}

} // namespace
