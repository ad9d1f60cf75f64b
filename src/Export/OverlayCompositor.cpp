/*
 * Describes a scoreboard overlay as plain layers. The markers are sorted by start time, one
 * picture is drawn for the initial score at 0 and one for each marker's score, and each picture's
 * start is stored as a fraction of the video's duration. imageAt then shows the picture whose key
 * time was reached last. buildLayerTree scales the preview position to video pixels and nests the
 * video and scoreboard layers under one composition layer.
 */
#include "Export/OverlayCompositor.h"

#include "Templates/ScoreboardLayout.h"
#include "Templates/ScoreboardTemplate.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace OverlayCompositor {

namespace {

// The picture of one score, sized by the two-row layout whatever the template: what a
// template draws outside it is lost.
std::optional<QImage> renderScoreboardImage(
    const SportScoreState& score, const MatchConfig& config, const ScoreboardTemplate& scoreboard)
{
    const ScoreboardLayout layout(48, 34, 58, config);
    const qint64 numSets = qint64(sets(score).size());
    // The 24 adds a 12-unit margin on each side, matching the draw position (12,12) below.
    const double width = std::floor(layout.totalW(numSets) + 24), height = std::floor(layout.totalH() + 24);
    // Rejects NaN, boards under one pixel and boards over 16384 pixels a side. That segment is
    // then dropped from the layer.
    if (!(width >= 1 && height >= 1) || width > 16384 || height > 16384)
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The payload carries a null image, so no logo is drawn.
    scoreboard.draw(painter, TemplatePayload { score, config, QSizeF(width, height), QImage() }, QPointF(12, 12));
    return image;
}

ScoreboardLayer buildOverlayLayer(const std::vector<Marker>& markers, const SportScoreState& initialScore,
    const MatchConfig& config, const ScoreboardTemplate& scoreboard, QPointF position, double duration)
{
    std::vector<const Marker*> sorted;
    for (const Marker& m : markers)
        sorted.push_back(&m);
    // stable_sort keeps markers with equal start times in list order. imageAt takes the last key
    // time reached, so the later marker in the list wins.
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const Marker* a, const Marker* b) { return a->startTime < b->startTime; });

    // The pointers refer to the caller's markers and initialScore. They are read only before this
    // function returns.
    std::vector<std::pair<double, const SportScoreState*>> segments { { 0.0, &initialScore } };
    for (const Marker* m : sorted)
        segments.emplace_back(m->startTime, &m->score);

    ScoreboardLayer layer;
    std::vector<double> starts;
    for (const auto& [start, score] : segments) {
        if (auto image = renderScoreboardImage(*score, config, scoreboard)) {
            layer.images.push_back(std::move(*image));
            // Starts are kept only for scores that drew, so keyTimes stays index-aligned with
            // images.
            starts.push_back(start);
        }
    }
    if (layer.images.empty())
        return layer;
    layer.frame = QRectF(position, QSizeF(layer.images.front().size()));
    // With no usable duration or only one picture, keyTimes stays empty and imageAt shows the
    // first picture.
    if (duration <= 0 || layer.images.size() < 2)
        return layer;
    layer.duration = duration;
    for (const double start : starts)
        layer.keyTimes.push_back(start / duration);
    return layer;
}

} // namespace

QImage ScoreboardLayer::imageAt(double time) const
{
    if (images.empty())
        return {};
    if (keyTimes.empty() || !(duration > 0))
        return images.front();
    // With duration 100 and keyTimes {0, 0.3, 0.7}, time 50 gives 0.5 and picture 1. Time 150 is
    // clamped to 1 and gives picture 2. If no key time is reached, picture 0 shows.
    const double at = std::clamp(time / duration, 0.0, 1.0);
    size_t shown = 0;
    for (size_t i = 0; i < keyTimes.size(); ++i)
        if (keyTimes[i] <= at)
            shown = i;
    return images[shown];
}

LayerTree buildLayerTree(QSizeF videoSize, const std::vector<Marker>& markers, const SportScoreState& initialScore,
    const MatchConfig& config, const ScoreboardTemplate& scoreboard, QPointF overlayPosition, QSizeF previewAreaSize,
    double videoDuration)
{
    // Converts preview points to video pixels per axis.
    const double sx = previewAreaSize.width() > 0 ? videoSize.width() / previewAreaSize.width() : 1;
    const double sy = previewAreaSize.height() > 0 ? videoSize.height() / previewAreaSize.height() : 1;
    const QRectF videoFrame(QPointF(0, 0), videoSize);

    LayerTree tree;
    tree.videoLayer.frame = videoFrame;
    tree.compositionLayer.frame = videoFrame;
    // The composition layer holds its own copy of the video layer, made once both frames are set.
    tree.compositionLayer.video = tree.videoLayer;
    tree.compositionLayer.scoreboard = buildOverlayLayer(markers, initialScore, config, scoreboard,
        QPointF(overlayPosition.x() * sx, overlayPosition.y() * sy), videoDuration);
    return tree;
}

} // namespace OverlayCompositor
