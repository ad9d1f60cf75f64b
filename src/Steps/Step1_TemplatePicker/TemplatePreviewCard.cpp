/*
 * Draws a template's own rendering as its card's artwork. drawPreview works out the room left in
 * the artwork box, re-renders through renderPreview only when that room or the device pixel ratio
 * differs from the cached one, and paints the cached image centred on whole device pixels.
 * renderPreview looks up the template, builds a payload from the fixed demo score and config, asks
 * the template for its canvas size, scales that by previewScale and renders at the scale times the
 * pixel ratio.
 */
#include "Steps/Step1_TemplatePicker/TemplatePreviewCard.h"

#include "Templates/TemplateRegistry.h"
#include "Templates/TemplateRenderer.h"

#include <QPainter>

#include <cmath>

namespace {

// The room the preview leaves free in the artwork box: 16 each side, 10 above and below.
constexpr qreal kSideInset = 16;
constexpr qreal kTopInset = 10;

} // namespace

TemplatePreviewCard::TemplatePreviewCard(TemplateID id, QWidget* parent)
    : SelectableCard(parent)
    , m_id(id)
{
    setTitle(displayName(id));
    setSubtitle(description(id));
    setArtwork([this](QPainter& painter, const QRectF& box) { drawPreview(painter, box); });
}

SportScoreState TemplatePreviewCard::demoScore(TemplateID id)
{
    // The sport's scoring rule picks the score type: tennis-style games of named points, or plain
    // point counts for the others.
    if (usesTennisScoring(sport(id)))
        return ScoreState { { SetScore { 6, 4, std::nullopt }, SetScore { 3, 1, std::nullopt } },
            GameScore { GamePoint::thirty, GamePoint::fifteen }, 1 };
    return PointScoreState { { SetScore { 25, 18, std::nullopt }, SetScore { 14, 11, std::nullopt } },
        PointGameScore { 8, 5 }, 1 };
}

MatchConfig TemplatePreviewCard::demoConfig(TemplateID id)
{
    MatchConfig config;
    config.sport = sport(id);
    config.format = MatchFormat::singles;
    config.team1.player1 = QStringLiteral("Player A");
    config.team2.player1 = QStringLiteral("Player B");
    config.numberOfSets = defaultNumberOfSets(config.sport);
    return config;
}

std::optional<double> TemplatePreviewCard::previewScale(QSizeF available, QSizeF canvas)
{
    // All four sides must be finite and positive before dividing, so a zero canvas cannot give an
    // infinite scale.
    const double values[] = { available.width(), available.height(), canvas.width(), canvas.height() };
    for (const double v : values)
        if (!std::isfinite(v) || v <= 0)
            return std::nullopt;
    // The smaller ratio fits both ways: 300 x 100 available for a 600 x 100 canvas gives min(0.5,
    // 1) = 0.5, a 300 x 50 preview.
    const double scale = std::min(available.width() / canvas.width(), available.height() / canvas.height());
    // A quotient of finite values can still overflow to infinity or underflow to zero, so the
    // result is checked again.
    if (!std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    return scale;
}

QImage TemplatePreviewCard::renderPreview(TemplateID id, QSizeF available, qreal devicePixelRatio)
{
    const ScoreboardTemplate* scoreboard = TemplateRegistry::templateFor(id);
    if (!scoreboard || !std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        return {};
    TemplatePayload payload { demoScore(id), demoConfig(id), {}, {} };
    // The canvas size depends on the number of sets in the demo score, two here, and on the demo
    // config.
    payload.canvasSize = scoreboard->canvasSize(qint64(sets(payload.score).size()), payload.config);
    const std::optional<double> scale = previewScale(available, payload.canvasSize);
    if (!scale)
        return {};
    // Rendered in device pixels; setting the ratio makes its device-independent size the canvas
    // times the scale: a 600 x 100 canvas at scale 0.5 and ratio 2 gives a 600 x 100 pixel image
    // covering 300 x 50 points.
    QImage image = TemplateRenderer::renderImage(*scoreboard, payload, *scale * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void TemplatePreviewCard::drawPreview(QPainter& painter, const QRectF& box)
{
    const QSizeF available(box.width() - 2 * kSideInset, box.height() - 2 * kTopInset);
    // The painter's device ratio wins, since the card may be painted onto a device of another
    // density; without a device the widget's own ratio is used.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : devicePixelRatioF();
    // Size and ratio are the cache key; a mere repaint reuses the image without rendering again.
    if (available != m_previewFor || ratio != m_previewRatio) {
        m_preview = renderPreview(m_id, available, ratio);
        m_previewFor = available;
        m_previewRatio = ratio;
    }
    // With nothing renderable the box keeps only its background fill.
    if (m_preview.isNull())
        return;
    QRectF target(QPointF(), m_preview.deviceIndependentSize());
    target.moveCenter(box.center());
    // Whole device pixels, so that the preview is not resampled.
    const QPointF corner(std::round(target.left() * ratio) / ratio, std::round(target.top() * ratio) / ratio);
    painter.drawImage(corner, m_preview);
}
