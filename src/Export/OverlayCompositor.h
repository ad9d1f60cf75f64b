#pragma once

#include "Models/Types.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class ScoreboardTemplate;

// A second way to put the scoreboard over a video: a video layer and, above it, one
// scoreboard layer whose picture switches at each marker's start time to a picture drawn
// beforehand for that marker's score. Plain values: what a compositor needs to show it.
// Kept, though nothing calls it: the export and the editor draw the board themselves.
namespace OverlayCompositor {

struct VideoLayer {
    QRectF frame;
};

struct ScoreboardLayer {
    QRectF frame; // empty when no picture could be drawn
    std::vector<QImage> images; // one per score segment, in time order
    // Discrete key times (segment start / duration, not clamped), one per image; empty
    // when the layer always shows its first picture.
    std::vector<double> keyTimes;
    double duration = 0;

    // The picture shown at `time` seconds: each holds from its key time until the next;
    // past the end the last one reached stays. A null image when there is none.
    QImage imageAt(double time) const;
};

// The parent layer: the video's frame, y running down, the video layer below the
// scoreboard layer.
struct CompositionLayer {
    QRectF frame;
    bool geometryFlipped = true;
    VideoLayer video;
    ScoreboardLayer scoreboard;
};

struct LayerTree {
    VideoLayer videoLayer;
    CompositionLayer compositionLayer;
};

// `overlayPosition` is the scoreboard's top-left corner in points of a preview area of
// `previewAreaSize`, scaled to video pixels (unscaled in a direction where the area's size
// is not above 0). Never fails.
LayerTree buildLayerTree(QSizeF videoSize, const std::vector<Marker>& markers, const SportScoreState& initialScore,
    const MatchConfig& config, const ScoreboardTemplate& scoreboard, QPointF overlayPosition, QSizeF previewAreaSize,
    double videoDuration);

} // namespace OverlayCompositor
