#include "Export/ExportDrawing.h"

#include "Export/ExportPlan.h"
#include "Export/ExportRequest.h"
#include "Export/FrameDrawing.h"
#include "Export/ScoreboardSprites.h"
#include "Models/ScoreTimeline.h"
#include "Platform/Media/FramePool.h"

ExportDrawing::ExportDrawing(
    const ExportRequest& request, const ExportPlan& plan, AVRational timeBase, const ScoreboardRenderer& scoreboard)
    : m_request(request)
    , m_plan(plan)
    , m_shaper(plan.geometry, timeBase)
{
    const AVPixelFormat format = plan.video.format;
    const VideoColour colour = plan.video.colour();
    if (request.watermarkPath) {
        // A file that cannot be read as PNG or JPEG is left out.
        const QImage picture = FrameDrawing::loadWatermark(*request.watermarkPath, plan.outputSize);
        if (const auto sprite = FrameDrawing::watermarkSprite(picture, request.watermarkCorner, plan.outputSize))
            m_watermark.emplace(sprite->image, sprite->topLeft, format, colour);
    }
    m_sprites = std::make_unique<ScoreboardSprites>(scoreboard, plan.scoreboard, format, colour);
    m_timeline = std::make_unique<ScoreTimeline>(request.markers);
}

ExportDrawing::~ExportDrawing() = default;

bool ExportDrawing::draw(ExportVideo::Frame item, const HandOn& handOn)
{
    const AVFrame* source = item.frame.get();
    if (!m_plan.passesThrough(AVPixelFormat(source->format), source->width, source->height)) {
        m_shaper.send(source);
        m_shaping.push_back(item.time);
        return handOnShaped(handOn);
    }
    FramePtr frame;
    if (av_frame_is_writable(item.frame.get())) {
        frame = std::move(item.frame);
    } else {
        // The decoder still refers to this picture: draw on a pooled copy.
        if (!m_pool)
            m_pool = std::make_unique<FramePool>(m_plan.video.format, source->width, source->height);
        frame = m_pool->acquire();
        av_frame_copy(frame.get(), source);
        av_frame_copy_props(frame.get(), source);
    }
    return compose(std::move(frame), item.time, handOn);
}

bool ExportDrawing::finish(const HandOn& handOn)
{
    m_shaper.send(nullptr);
    return handOnShaped(handOn);
}

bool ExportDrawing::handOnShaped(const HandOn& handOn)
{
    while (!m_shaping.empty()) {
        FramePtr frame = m_shaper.receive();
        if (!frame)
            break;
        const FrameTime time = m_shaping.front();
        m_shaping.pop_front();
        if (!compose(std::move(frame), time, handOn))
            return false;
    }
    return true;
}

// Gives a frame shaped for the encoder its fields, blends the watermark and the scoreboard
// of the score it carries in and hands it on.
bool ExportDrawing::compose(FramePtr frame, const FrameTime& time, const HandOn& handOn)
{
    frame->pict_type = AV_PICTURE_TYPE_NONE; // let the encoder place its own key frames
    frame->colorspace = m_plan.video.matrix;
    frame->color_range = m_plan.geometry.outputRange;
    m_plan.video.fields.mark(frame.get());
    if (m_watermark)
        m_watermark->blendInto(frame.get());
    const SportScoreState* score = m_timeline->scoreOn(time);
    if (const YuvOverlay* overlay = m_sprites->overlayFor(score ? score : &m_request.initialScore))
        overlay->blendInto(frame.get());
    return handOn(std::move(frame));
}
