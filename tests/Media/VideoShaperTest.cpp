#include "Platform/Media/VideoShaper.h"
#include "Platform/Media/FramePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A mid-grey 4:2:0 frame of `size` at time `pts`.
FramePtr greyFrame(QSize size, int64_t pts)
{
    FramePool pool(AV_PIX_FMT_YUV420P, size.width(), size.height());
    FramePtr frame = pool.acquire();
    for (int p = 0; p < 3; ++p)
        std::memset(frame->data[p], 128, size_t(frame->linesize[p]) * (p ? size.height() / 2 : size.height()));
    frame->pts = pts;
    return frame;
}

VideoShaper::Geometry geometry(QSize output, QRect picture, int quarterTurns = 0)
{
    VideoShaper::Geometry g;
    g.quarterTurns = quarterTurns;
    g.outputWidth = output.width();
    g.outputHeight = output.height();
    g.picture = picture;
    return g;
}

// Turned and scaled either way, down or up, each frame comes out at the output's size.
TEST(VideoShaper, TurnedAndScaledFramesComeOutAtTheOutputSize)
{
    struct Case {
        const char* name;
        QSize source;
        int quarterTurns;
        QSize output;
        QRect picture;
    };
    const Case cases[] = {
        { "1280 x 720 held upright into 1080p", { 1280, 720 }, 1, { 1920, 1080 }, { 656, 0, 608, 1080 } },
        { "640 x 360 held upright into 1080p", { 640, 360 }, 1, { 1920, 1080 }, { 656, 0, 608, 1080 } },
        { "1280 x 720 upside down into 640 x 360", { 1280, 720 }, 2, { 640, 360 }, { 0, 0, 640, 360 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoShaper shaper(geometry(c.output, c.picture, c.quarterTurns), { 1, 25 });
        shaper.send(greyFrame(c.source, 0).get());
        const FramePtr shaped = shaper.receive();
        ASSERT_TRUE(shaped);
        EXPECT_EQ(QSize(shaped->width, shaped->height), c.output);
    }
}

// The deinterlacer holds a frame back until it has seen the next: every frame still comes
// out once, in the order sent, the last one when the input ends, also across a change of
// the decoded size, which rebuilds the filters.
TEST(VideoShaper, DeinterlacingGivesOneFrameForEachInOrder)
{
    VideoShaper::Geometry g = geometry({ 320, 180 }, { 0, 0, 320, 180 });
    g.fields = { .interlaced = true, .topFirst = true };
    g.deinterlace = true;
    VideoShaper shaper(g, { 1, 25 });
    std::vector<int64_t> times;
    const auto take = [&] {
        while (FramePtr frame = shaper.receive()) {
            EXPECT_EQ(QSize(frame->width, frame->height), QSize(320, 180));
            EXPECT_FALSE(frame->interlaced_frame);
            times.push_back(frame->pts);
        }
    };
    for (int64_t pts = 0; pts < 6; ++pts) {
        FramePtr frame = greyFrame(pts < 4 ? QSize(640, 360) : QSize(1280, 720), pts);
        frame->interlaced_frame = 1;
        frame->top_field_first = 1;
        shaper.send(frame.get());
        take();
        EXPECT_EQ(times.size(), size_t(pts)) << "one held back after frame " << pts;
    }
    shaper.send(nullptr);
    take();
    ASSERT_EQ(times.size(), 6u);
    // In the order sent (the deinterlacer counts time in half steps of its own).
    EXPECT_TRUE(
        std::is_sorted(times.begin(), times.end()) && std::adjacent_find(times.begin(), times.end()) == times.end());
}

} // namespace
