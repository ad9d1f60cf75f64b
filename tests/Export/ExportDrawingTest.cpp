// The export's drawing stage given frames with their times on the source's timeline: the
// scoreboard of the score each frame carries is blended into it, whether the frame passes
// through as decoded or is shaped first (the deinterlacer holds one back).
#include "Export/FakeScoreboard.h"

#include "Export/ExportDrawing.h"
#include "Export/ExportPlan.h"
#include "Export/ExportRequest.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWidth = 320, kHeight = 240;

// A grey picture of the source's size and format.
FramePtr greyFrame(int64_t pts)
{
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int p = 0; p < 3; ++p)
        std::memset(frame->data[p], 128, size_t(frame->linesize[p]) * (p ? kHeight / 2 : kHeight));
    frame->pts = pts;
    return frame;
}

// The frame as RGB, converted by its own matrix and range.
QImage picture(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB888);
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    EXPECT_TRUE(sws);
    if (!sws)
        return {};
    sws_setColorspaceDetails(sws, sws_getCoefficients(frame->colorspace), frame->color_range == AVCOL_RANGE_JPEG,
        sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    uint8_t* const planes[] = { image.bits() };
    const int strides[] = { int(image.bytesPerLine()) };
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return image;
}

// A source as the plan sees it: 320 x 240 at 25 frames a second, upright and progressive, or
// interlaced and turned a quarter (deinterlaced, then turned).
SourceVideo source(bool shaped)
{
    SourceVideo s;
    s.stream.streamIndex = 0;
    s.stream.width = kWidth;
    s.stream.height = kHeight;
    s.stream.frameRate = 25;
    s.stream.quarterTurns = shaped ? 1 : 0;
    s.duration = 10.0;
    s.pixelFormat = AV_PIX_FMT_YUV420P;
    s.frameRate = { 25, 1 };
    s.fields = { shaped, shaped };
    return s;
}

// A time as a Matroska file's clock gives it: whole milliseconds times its tick, 1/1000 s, which
// no binary fraction holds.
double matroska(int milliseconds)
{
    return double(milliseconds) * av_q2d(AVRational { 1, 1000 });
}

// The board shows the score a frame carries: that of the latest marker it has not ended by,
// where a frame has ended by a time when the next one starts no later than a millisecond after
// it (the same instant); the initial score before any. A marker 0.9 ms, or exactly 1.000 ms, before
// a frame's start (Matroska keeps whole milliseconds) is on that frame, not the one before.
TEST(ExportDrawing, EachFrameShowsTheScoreItCarries)
{
    // 25 frames a second from 0.40 s, the last one cut by the span's end at 0.55 s.
    const std::vector<FrameTime> even { { 0.40, 0.44 }, { 0.44, 0.48 }, { 0.48, 0.52 }, { 0.52, 0.55 } };
    // 23.976 frames a second as Matroska stores them, from frame 22; the last one ends at its own end.
    const std::vector<FrameTime> stored { { matroska(918), matroska(959) }, { matroska(959), matroska(1001) },
        { matroska(1001), matroska(1043) }, { matroska(1043), matroska(1084) }, { matroska(1084), matroska(1126) } };
    struct Case {
        const char* name;
        const std::vector<FrameTime>& frames;
        std::vector<std::pair<double, qint64>> markers; // time, score
        std::vector<int> expected; // the score on each frame
    };
    const Case cases[] = {
        { "no marker: the initial score", even, {}, { 0, 0, 0, 0 } },
        { "a marker at a frame's start", even, { { 0.44, 1 } }, { 0, 1, 1, 1 } },
        { "a marker inside a frame", even, { { 0.45, 1 } }, { 0, 1, 1, 1 } },
        { "a marker 0.9 ms before a frame's start", even, { { 0.4791, 1 } }, { 0, 0, 1, 1 } },
        { "a marker 2 ms before a frame's start", even, { { 0.478, 1 } }, { 0, 1, 1, 1 } },
        { "two markers inside one frame: the later one", even, { { 0.47, 2 }, { 0.45, 1 } }, { 0, 2, 2, 2 } },
        { "a marker before the span", even, { { 0.1, 1 } }, { 1, 1, 1, 1 } },
        { "a marker at the span's end", even, { { 0.55, 1 } }, { 0, 0, 0, 0 } },
        { "a marker after the span's end", even, { { 0.7, 1 } }, { 0, 0, 0, 0 } },
        { "markers exactly 1.000 ms before three frames' starts", stored, { { 0.958, 1 }, { 1.000, 2 }, { 1.083, 3 } },
            { 0, 1, 2, 2, 3 } },
    };
    const FakeScoreboard scoreboard;
    for (const bool shaped : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shaped ? " (shaped)" : ""));
            ExportRequest request;
            request.initialScore = FakeScoreboard::score(0);
            for (const auto& [time, score] : c.markers)
                request.markers.push_back({ QUuid::createUuid(), time, FakeScoreboard::score(score), std::nullopt });
            request.scoreboardPosition = { 0.5, 0.5 };
            request.scoreboardUserScale = 0.5;
            const ExportPlan plan = ExportPlan::make(request, source(shaped));
            ASSERT_EQ(plan.passesThrough(AV_PIX_FMT_YUV420P, kWidth, kHeight), !shaped);
            ASSERT_EQ(plan.geometry.deinterlace, shaped);

            ExportDrawing drawing(request, plan, { 1, 25 }, scoreboard);
            std::vector<FramePtr> drawn;
            const auto handOn = [&](FramePtr frame) {
                drawn.push_back(std::move(frame));
                return true;
            };
            for (size_t i = 0; i < c.frames.size(); ++i)
                EXPECT_TRUE(drawing.draw({ greyFrame(int64_t(i)), c.frames[i] }, handOn));
            EXPECT_TRUE(drawing.finish(handOn));

            EXPECT_EQ(drawn.size(), c.expected.size());
            const QPoint centre(plan.outputSize.width() / 2, plan.outputSize.height() / 2);
            for (size_t i = 0; i < std::min(drawn.size(), c.expected.size()); ++i)
                EXPECT_EQ(FakeScoreboard::scoreShown(picture(drawn[i].get()), centre), c.expected[i]) << "frame " << i;
        }
    }
}

} // namespace
