/*
 * Holds the drawing helpers that the templates share. renderImage sizes an image from the
 * template's canvasSize through imageSize, fills it with transparency and lets the template draw
 * at a scale. Inside draw, the templates call the row, logo and text helpers. All text placement
 * goes through drawTextLine, which centres the box from ascent to descent on a given y. Widths
 * come from FlagGlyphs, which also draws the text, so measured widths and drawn text agree.
 */
#include "Templates/TemplateRenderer.h"

#include "Templates/BandedFill.h"
#include "Templates/FlagGlyphs.h"
#include "Templates/Fonts.h"
#include "Templates/ScoreboardTemplate.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TemplateRenderer {
namespace {

const QColor& servingDotColor()
{
    // A function-local static, so the colour is built only once.
    static const QColor color = rgba(0.98, 0.8, 0.08, 1);
    return color;
}

// How far below the centre line the baseline lies when the box from ascent to descent is
// centred on that line.
double baselineBelowCenter(const QFontMetricsF& metrics)
{
    // Worked example: with an ascent of 10 and a descent of 3 the result is 3.5. The box then runs
    // from centerY - 6.5 to centerY + 6.5.
    return (metrics.ascent() - metrics.descent()) / 2;
}

// Draws `text` from `left`, its box from ascent to descent centred on `centerY`.
void drawTextLine(
    QPainter& painter, const QString& text, const QFont& font, const QColor& color, double left, double centerY)
{
    // The metrics are measured for the painter's own device, so sizes match the resolution that
    // the text is drawn at.
    const QFontMetricsF metrics(font, painter.device());
    const double baseline = centerY + baselineBelowCenter(metrics);
    painter.setFont(font);
    painter.setPen(color);
    FlagGlyphs::drawText(painter, text, QPointF(left, baseline));
}

} // namespace

QImage renderImage(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale)
{
    // The canvas grows with the number of sets in the score, so the image size depends on the
    // payload.
    const QSizeF canvas = scoreboard.canvasSize(qint64(sets(payload.score).size()), payload.config);
    const std::optional<QSize> size = imageSize(canvas, scale);
    // When imageSize finds no usable size, the function returns a null QImage, and callers detect
    // this with isNull().
    if (!size)
        return {};
    QImage image(*size, QImage::Format_ARGB32_Premultiplied);
    // The allocation can still fail for a size that passed imageSize, and that also gives a null
    // image.
    if (image.isNull())
        return {};
    // This only sets resolution metadata; the pixel size stays the same.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    // A new QImage's pixels are uninitialised, so the fill is required before any partly
    // transparent drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The scale is set before draw, so templates work in drawing units. The offset of (10, 10)
    // becomes 10 * scale pixels.
    painter.scale(scale, scale);
    scoreboard.draw(painter, payload, QPointF(10, 10));
    // The painter is ended before the image is returned, so all painting is finished on it.
    painter.end();
    return image;
}

std::optional<QSize> imageSize(QSizeF canvas, double scale)
{
    // Larger sides are refused: the raster engine's coordinates stop being exact beyond
    // this, and no video frame is that large.
    constexpr double kMaxImageSide = 32767;
    // NaN, infinite, zero and negative scales are all refused.
    if (!std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    // A hair below a whole pixel is that pixel, not one more.
    const double width = std::ceil(canvas.width() * scale - 1e-6);
    const double height = std::ceil(canvas.height() * scale - 1e-6);
    // The test is written in negated form so that a NaN canvas side fails it too, because every
    // comparison with NaN is false.
    if (!(width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide))
        return std::nullopt;
    return QSize(int(width), int(height));
}

QString cannotDraw(double scale)
{
    return QStringLiteral("the scoreboard cannot be drawn at scale %1 (canvas empty or too large)").arg(scale);
}

QPainterPath cgRoundRect(const QRectF& rect, double radius)
{
    // The radius is clamped to between 0 and half of the shorter side. For a 100 × 20 rect with
    // radius 15, r is 10, which gives fully round ends.
    const double r = std::max(0.0, std::min({ radius, rect.width() / 2, rect.height() / 2 }));
    QPainterPath path;
    // A zero or negative radius, or an empty rect, gives a plain rectangle.
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const double d = 2 * r;
    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double bottom = rect.bottom();
    // The path starts after the top-left corner and runs clockwise. Each arcTo sweeps -90 degrees
    // through one corner, in the order top-right, bottom-right, bottom-left, top-left.
    path.moveTo(left + r, top);
    path.lineTo(right - r, top);
    path.arcTo(QRectF(right - d, top, d, d), 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
    path.lineTo(left + r, bottom);
    path.arcTo(QRectF(left, bottom - d, d, d), 270, -90);
    path.lineTo(left, top + r);
    path.arcTo(QRectF(left, top, d, d), 180, -90);
    path.closeSubpath();
    return path;
}

bool reachesDevice(const QPainter& painter, const QRectF& rect, double blur)
{
    // The margin widens the reach by one and a half blur radii plus 2 pixels. With a blur of 10
    // the margin is 17.
    const double margin = 3 * std::max(0.0, blur) / 2 + 2;
    // The board rect is mapped through the full transform, so the test is done in device pixels.
    return painter.combinedTransform().mapRect(rect).intersects(BandedFill::visibleReach(painter, margin));
}

void drawCenteredText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF center)
{
    // The width comes from the same measure that ctTextWidth uses, so the text is centred on its
    // drawn advance.
    const double width = ctTextWidth(text, font, painter.device());
    drawTextLine(painter, text, font, color, center.x() - width / 2, center.y());
}

void drawLeftText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF origin)
{
    drawTextLine(painter, text, font, color, origin.x(), origin.y());
}

void drawClippedText(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
    const QRectF& clipRect, double leftEdge)
{
    // save and restore keep the clip from leaking into later drawing. IntersectClip also respects
    // any clip that is already set.
    painter.save();
    painter.setClipRect(clipRect, Qt::IntersectClip);
    drawTextLine(painter, text, font, color, leftEdge, clipRect.center().y());
    painter.restore();
}

QRectF centeredTextInk(const QString& text, const QFont& font, const QPaintDevice* device)
{
    // A null device falls back to Fonts::referenceDevice().
    const QFontMetricsF metrics(font, device ? device : Fonts::referenceDevice());
    // tightBoundingRect is relative to the baseline. The shift makes y relative to the centre line
    // that drawTextLine uses.
    return metrics.tightBoundingRect(text).translated(0, baselineBelowCenter(metrics));
}

double ctTextWidth(const QString& text, const QFont& font, const QPaintDevice* device)
{
    return FlagGlyphs::horizontalAdvance(text, font, device ? device : Fonts::referenceDevice());
}

void drawScoreboardRow(QPainter& painter, const ScoreboardLayout& layout, QPointF origin, const QString& name,
    const std::vector<SetScore>& sets, int team, const QString& game, bool serving, const RowColors& colors)
{
    const double x = origin.x();
    const double y = origin.y();
    const double rowH = layout.rowH;
    const auto n = qsizetype(sets.size());
    // Worked example: with nameW 150, three sets and setW 40, the game cell starts at x + 270.
    const double gameX = x + layout.nameW + double(n) * layout.setW;

    BandedFill::fillRect(painter, QRectF(x, y, layout.nameW, rowH), colors.bg);
    // Sets with even indices (the first, third and so on) use the accent colour, and odd ones use
    // the background.
    for (qsizetype i = 0; i < n; ++i)
        BandedFill::fillRect(painter, QRectF(x + layout.nameW + double(i) * layout.setW, y, layout.setW, rowH),
            i % 2 == 0 ? colors.accent : colors.bg);
    BandedFill::fillRect(painter, QRectF(gameX, y, layout.gameW, rowH), colors.gameCell);

    if (serving) {
        // The dot's radius grows with the row height, and the dot sits 10 units from the row's
        // left edge.
        const double r = 0.14 * rowH;
        painter.setPen(Qt::NoPen);
        painter.setBrush(servingDotColor());
        painter.drawEllipse(QPointF(x + 10, y + rowH / 2), r, r);
    }

    const QPaintDevice* device = painter.device();
    const QFont countFont = Fonts::font(Fonts::Face::helveticaBold, 0.46 * rowH, device);
    // The tie-break mark is 48% of the count size.
    const QFont tiebreakFont = Fonts::font(Fonts::Face::helveticaBold, 0.46 * rowH * 0.48, device);
    for (qsizetype i = 0; i < n; ++i) {
        const SetScore& set = sets[size_t(i)];
        const QString count = QString::number(team == 1 ? set.team1 : set.team2);
        const double cx = x + layout.nameW + double(i) * layout.setW + layout.setW / 2;
        drawCenteredText(painter, count, countFont, colors.text, QPointF(cx, y + rowH / 2));
        // A mark is drawn only when the set has tie-break points and qualifiesForTiebreak holds.
        if (!set.tiebreak || !set.qualifiesForTiebreak())
            continue;
        // The mark goes on the row of the team that lost the set. A level count makes team 2 the
        // winner, so in that case the mark goes on team 1's row.
        const int winner = set.team1 > set.team2 ? 1 : 2;
        if (team == winner)
            continue;
        // The mark starts 1 unit past the count's right edge and is centred at 0.26 of the row
        // height, above the count's centre line.
        const double left = cx + ctTextWidth(count, countFont, device) / 2 + 1;
        drawLeftText(painter, QStringLiteral("(%1)").arg(*set.tiebreak), tiebreakFont, colors.text,
            QPointF(left, y + 0.26 * rowH));
    }

    drawCenteredText(painter, game, countFont, colors.gameText, QPointF(gameX + layout.gameW / 2, y + rowH / 2));

    const QFont nameFont = Fonts::font(Fonts::Face::helvetica, 0.38 * rowH, device);
    // The name starts 44 units into its cell, past the logo slot, and is cut at the edges of the
    // name cell.
    drawClippedText(painter, name, nameFont, colors.text, QRectF(x, y, layout.nameW, rowH), x + 44);
}

void drawLogoInScoreboard(QPainter& painter, const QImage& logo, QPointF at, double scoreboardHeight)
{
    if (logo.isNull())
        return;
    // Worked example: a board 60 high gives a 30-unit logo, and one 30 high gives 22. Boards 8 or
    // less high get no logo.
    const double side = std::min(scoreboardHeight - 8, kLogoMaxSide);
    if (side <= 0)
        return;
    // The square is centred in the 44-wide slot and on the board's height. The logo is stretched
    // to fill it whatever its aspect ratio.
    const QRectF target(at.x() + (44 - side) / 2, at.y() + (scoreboardHeight - side) / 2, side, side);
    painter.save();
    // The smoothing hint stays inside the save and restore pair.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, logo);
    painter.restore();
}

} // namespace TemplateRenderer
