#pragma once

#include "Export/ExportVideo.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/VideoShaper.h"
#include "Platform/Media/YuvOverlay.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class FramePool;
class ScoreboardRenderer;
class ScoreboardSprites;
class ScoreTimeline;
struct ExportPlan;
struct ExportRequest;

// The drawing stage of one export: shapes each frame of the span for the encoder (VideoShaper:
// deinterlaced, turned, scaled, padded, converted, as the plan says) and blends the watermark
// and the scoreboard of the score it carries into it. The watermark and each distinct
// scoreboard are drawn once. Frames leave in the order they come, with their times.
class ExportDrawing {
public:
    // Takes each drawn frame; false when the export is stopping.
    using HandOn = std::function<bool(FramePtr)>;

    // Frames come with their times in `timeBase`. Reads the request's watermark file.
    ExportDrawing(const ExportRequest& request, const ExportPlan& plan, AVRational timeBase,
        const ScoreboardRenderer& scoreboard);
    ~ExportDrawing();

    // Draws a frame and hands on every frame ready. Throws MediaError; false when `handOn`
    // said stop.
    bool draw(ExportVideo::Frame item, const HandOn& handOn);
    // Hands on what the shaper still holds after the last frame.
    bool finish(const HandOn& handOn);

private:
    bool handOnShaped(const HandOn& handOn);
    bool compose(FramePtr frame, const FrameTime& time, const HandOn& handOn);

    const ExportRequest& m_request;
    const ExportPlan& m_plan;
    VideoShaper m_shaper;
    std::unique_ptr<FramePool> m_pool;
    // The times of frames given to the shaper whose pictures are not out yet: the
    // deinterlacer holds one back until it has seen the next.
    std::deque<FrameTime> m_shaping;
    std::optional<YuvOverlay> m_watermark;
    std::unique_ptr<ScoreboardSprites> m_sprites;
    std::unique_ptr<ScoreTimeline> m_timeline;
};
