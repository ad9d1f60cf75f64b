#include "Templates/TemplateRenderer.h"

#include "Templates/FlagGlyphs.h"
#include "Templates/Fonts.h"
#include "Templates/ScoreboardTemplate.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace TemplateRenderer {
namespace {

// Larger canvases are refused: the raster engine's coordinates stop being exact beyond
// this, and no video frame is that large.
constexpr double kMaxImageSide = 32767;

const QColor& servingDotColor()
{
    static const QColor color = rgba(0.98, 0.8, 0.08, 1);
    return color;
}

// ---- Scratch images ------------------------------------------------------------------------

// Working images of the shadow, reused by each thread: allocating and freeing them on
// every draw makes the allocator hand the memory back to the system each time, which
// costs more than the drawing. Only this thread touches its buffers, and they carry
// nothing from one draw to the next (every user clears or overwrites them).
enum class Scratch { mask, blur, shadow, count };

QImage scratchImage(Scratch slot, QSize size, QImage::Format format)
{
    // Beyond this a buffer is not kept: a rare, very large board.
    constexpr size_t kKeptBytes = 16u << 20;
    thread_local std::array<std::vector<uchar>, size_t(Scratch::count)> buffers;
    const int depth = format == QImage::Format_Alpha8 ? 1 : 4;
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 3) & ~qsizetype(3);
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes > kKeptBytes)
        return QImage(size, format);
    std::vector<uchar>& buffer = buffers[size_t(slot)];
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    return QImage(buffer.data(), size.width(), size.height(), bytesPerLine, format);
}

// ---- Reach of the device ------------------------------------------------------------------

// The device's pixels grown by `margin` on every side, in device pixels; everything when
// the painter has no device of a known size.
QRectF visibleReach(const QPainter& painter, double margin)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->width() <= 0 || device->height() <= 0)
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    return QRectF(-margin, -margin, device->width() + 2 * margin, device->height() + 2 * margin);
}

// ---- Shadow blur ------------------------------------------------------------------------

// Three box blurs approximate a Gaussian of standard deviation `sigma`; these are the box
// widths (odd) whose variances add up to sigma squared.
std::array<int, 3> boxWidthsForGaussian(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerCount
        = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int m = int(std::lround(lowerCount));
    std::array<int, 3> widths {};
    for (int i = 0; i < passes; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// Box passes keep a running sum per pixel and divide by the box width with a fixed-point
// reciprocal: sum * reciprocal stays below 2^32 for 8-bit samples.
constexpr int kReciprocalShift = 23;

quint32 reciprocal(int width)
{
    return quint32(((1u << kReciprocalShift) + quint32(width) / 2) / quint32(width));
}

uchar divided(quint32 sum, quint32 reciprocalWidth)
{
    return uchar((sum * reciprocalWidth + (1u << (kReciprocalShift - 1))) >> kReciprocalShift);
}

// One horizontal box pass over each row; outside the image everything is 0.
void boxPassRows(const QImage& src, QImage& dst, int radius)
{
    const int w = src.width();
    const quint32 inverse = reciprocal(2 * radius + 1);
    for (int y = 0; y < src.height(); ++y) {
        const uchar* in = src.constScanLine(y);
        uchar* out = dst.scanLine(y);
        // A card's rows repeat between its corners: a row equal to the one above blurs
        // to the same result.
        if (y > 0 && std::memcmp(in, src.constScanLine(y - 1), size_t(w)) == 0) {
            std::memcpy(out, dst.constScanLine(y - 1), size_t(w));
            continue;
        }
        quint32 sum = 0;
        for (int x = 0; x <= radius && x < w; ++x)
            sum += in[x];
        for (int x = 0; x < w; ++x) {
            out[x] = divided(sum, inverse);
            if (x + radius + 1 < w)
                sum += in[x + radius + 1];
            if (x - radius >= 0)
                sum -= in[x - radius];
        }
    }
}

// One vertical box pass, row by row with a running sum per column, so that memory is read
// in order.
void boxPassColumns(const QImage& src, QImage& dst, int radius, std::vector<quint32>& sums)
{
    const int w = src.width();
    const int h = src.height();
    const quint32 inverse = reciprocal(2 * radius + 1);
    sums.assign(size_t(w), 0);
    quint32* sum = sums.data();
    for (int y = 0; y <= radius && y < h; ++y) {
        const uchar* in = src.constScanLine(y);
        for (int x = 0; x < w; ++x)
            sum[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = divided(sum[x], inverse);
        if (y + radius + 1 < h) {
            const uchar* in = src.constScanLine(y + radius + 1);
            for (int x = 0; x < w; ++x)
                sum[x] += in[x];
        }
        if (y - radius >= 0) {
            const uchar* in = src.constScanLine(y - radius);
            for (int x = 0; x < w; ++x)
                sum[x] -= in[x];
        }
    }
}

void blurAlpha(QImage& mask, double sigma)
{
    if (sigma < 0.5)
        return;
    QImage scratch = scratchImage(Scratch::blur, mask.size(), QImage::Format_Alpha8);
    QImage* src = &mask;
    QImage* dst = &scratch;
    // All horizontal passes first: box blurs commute, and before any vertical pass a
    // card's rows still repeat, so most of them are copied rather than summed.
    const std::array<int, 3> widths = boxWidthsForGaussian(sigma);
    for (int width : widths) {
        if (width > 1) {
            boxPassRows(*src, *dst, (width - 1) / 2);
            std::swap(src, dst);
        }
    }
    std::vector<quint32> sums;
    for (int width : widths) {
        if (width > 1) {
            boxPassColumns(*src, *dst, (width - 1) / 2, sums);
            std::swap(src, dst);
        }
    }
    if (src != &mask) {
        for (int y = 0; y < mask.height(); ++y)
            std::memcpy(mask.scanLine(y), src->constScanLine(y), size_t(mask.width()));
    }
}

// Draws the blurred, tinted coverage of `path` under where it will be filled.
void drawShadow(QPainter& painter, const QPainterPath& path, const QBrush& fill, double blur, const QColor& color)
{
    const QTransform toDevice = painter.combinedTransform();
    const double sigma = std::max(0.0, blur) / 2;
    const int margin = int(std::ceil(3 * sigma)) + 1;
    // Pixels farther than the blur's reach outside the device cannot show. Cut in
    // fractional pixels first: a board far off the device lies beyond any int.
    const QRectF reach = visibleReach(painter, margin);
    const QRectF shown = toDevice.mapRect(path.boundingRect()).adjusted(-margin, -margin, margin, margin) & reach;
    if (shown.isEmpty())
        return;
    const QRect area = shown.toAlignedRect();

    QImage mask = scratchImage(Scratch::mask, area.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return;
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
        // The fill's own alpha: a translucent card casts a lighter shadow.
        fillPathBanded(maskPainter, path, fill);
    }
    blurAlpha(mask, sigma);

    // The shadow colour at each coverage, premultiplied.
    std::array<QRgb, 256> tints {};
    const QRgb tint = qPremultiply(color.rgba());
    for (uint m = 0; m < 256; ++m) {
        const auto scaled = [m](uint channel) { return int((channel * m + 127) / 255); };
        tints[m] = qRgba(scaled(qRed(tint)), scaled(qGreen(tint)), scaled(qBlue(tint)), scaled(qAlpha(tint)));
    }
    QImage shadow = scratchImage(Scratch::shadow, area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* in = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        if (y > 0 && std::memcmp(in, mask.constScanLine(y - 1), size_t(area.width())) == 0) {
            std::memcpy(out, shadow.constScanLine(y - 1), size_t(area.width()) * sizeof(QRgb));
            continue;
        }
        for (int x = 0; x < area.width(); ++x)
            out[x] = tints[in[x]];
    }

    painter.save();
    painter.setViewTransformEnabled(false);
    painter.setWorldTransform(QTransform());
    // In bands of 64 rows: the raster engine hands taller blends to its thread pool, and
    // waking it costs more than a small shadow's blend.
    constexpr int kBand = 64;
    for (int top = 0; top < area.height(); top += kBand) {
        const int rows = std::min(kBand, area.height() - top);
        painter.drawImage(QPoint(area.x(), area.y() + top), shadow, QRect(0, top, area.width(), rows));
    }
    painter.restore();
}

// ---- Text ---------------------------------------------------------------------------------

// How far below the centre line the baseline lies when the box from ascent to descent is
// centred on that line.
double baselineBelowCenter(const QFontMetricsF& metrics)
{
    return (metrics.ascent() - metrics.descent()) / 2;
}

// Draws `text` from `left`, its box from ascent to descent centred on `centerY`.
void drawTextLine(
    QPainter& painter, const QString& text, const QFont& font, const QColor& color, double left, double centerY)
{
    const QFontMetricsF metrics(font, painter.device());
    const double baseline = centerY + baselineBelowCenter(metrics);
    painter.setFont(font);
    painter.setPen(color);
    FlagGlyphs::drawText(painter, text, QPointF(left, baseline));
}

} // namespace

QImage renderImage(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return {};
    const QSizeF canvas = scoreboard.canvasSize(qint64(sets(payload.score).size()), payload.config);
    // A hair below a whole pixel is that pixel, not one more.
    const double width = std::ceil(canvas.width() * scale - 1e-6);
    const double height = std::ceil(canvas.height() * scale - 1e-6);
    if (!(width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide))
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    scoreboard.draw(painter, payload, QPointF(10, 10));
    painter.end();
    return image;
}

QPainterPath cgRoundRect(const QRectF& rect, double radius)
{
    const double r = std::max(0.0, std::min({ radius, rect.width() / 2, rect.height() / 2 }));
    QPainterPath path;
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const double d = 2 * r;
    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double bottom = rect.bottom();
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
    const double margin = 3 * std::max(0.0, blur) / 2 + 2;
    return painter.combinedTransform().mapRect(rect).intersects(visibleReach(painter, margin));
}

void fillPathBanded(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    constexpr int kBandRows = 16;
    const QTransform toDevice = painter.combinedTransform();
    // Only the device's rows are banded; what lies outside cannot show.
    const QRectF shown = toDevice.mapRect(path.boundingRect()) & visibleReach(painter, 1);
    if (shown.isEmpty())
        return;
    const QRect bounds = shown.toAlignedRect();
    if (bounds.height() <= kBandRows || painter.viewTransformEnabled()) {
        painter.fillPath(path, brush);
        return;
    }
    const QTransform world = painter.worldTransform();
    for (int top = bounds.top(); top <= bounds.bottom(); top += kBandRows) {
        painter.save();
        // Clipped in device pixels, so that no row is covered twice.
        painter.setWorldTransform(QTransform());
        painter.setClipRect(QRect(bounds.left(), top, bounds.width(), kBandRows), Qt::IntersectClip);
        painter.setWorldTransform(world);
        painter.fillPath(path, brush);
        painter.restore();
    }
}

void strokePathBanded(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    QPainterPathStroker stroker(pen);
    fillPathBanded(painter, stroker.createStroke(path), pen.brush());
}

void fillRectBanded(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath path;
    path.addRect(rect);
    fillPathBanded(painter, path, color);
}

void fillWithShadow(
    QPainter& painter, const QPainterPath& path, const QBrush& fill, double blur, const QColor& shadowColor)
{
    if (shadowColor.alpha() > 0)
        drawShadow(painter, path, fill, blur, shadowColor);
    fillPathBanded(painter, path, fill);
}

void drawCenteredText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF center)
{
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
    painter.save();
    painter.setClipRect(clipRect, Qt::IntersectClip);
    drawTextLine(painter, text, font, color, leftEdge, clipRect.center().y());
    painter.restore();
}

QRectF centeredTextInk(const QString& text, const QFont& font, const QPaintDevice* device)
{
    const QFontMetricsF metrics(font, device ? device : Fonts::referenceDevice());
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
    const double gameX = x + layout.nameW + double(n) * layout.setW;

    fillRectBanded(painter, QRectF(x, y, layout.nameW, rowH), colors.bg);
    for (qsizetype i = 0; i < n; ++i)
        fillRectBanded(painter, QRectF(x + layout.nameW + double(i) * layout.setW, y, layout.setW, rowH),
            i % 2 == 0 ? colors.accent : colors.bg);
    fillRectBanded(painter, QRectF(gameX, y, layout.gameW, rowH), colors.gameCell);

    if (serving) {
        const double r = 0.14 * rowH;
        painter.setPen(Qt::NoPen);
        painter.setBrush(servingDotColor());
        painter.drawEllipse(QPointF(x + 10, y + rowH / 2), r, r);
    }

    const QPaintDevice* device = painter.device();
    const QFont countFont = Fonts::font(Fonts::Face::helveticaBold, 0.46 * rowH, device);
    const QFont tiebreakFont = Fonts::font(Fonts::Face::helveticaBold, 0.46 * rowH * 0.48, device);
    for (qsizetype i = 0; i < n; ++i) {
        const SetScore& set = sets[size_t(i)];
        const QString count = QString::number(team == 1 ? set.team1 : set.team2);
        const double cx = x + layout.nameW + double(i) * layout.setW + layout.setW / 2;
        drawCenteredText(painter, count, countFont, colors.text, QPointF(cx, y + rowH / 2));
        if (!set.tiebreak || !set.qualifiesForTiebreak())
            continue;
        const int winner = set.team1 > set.team2 ? 1 : 2;
        if (team == winner)
            continue;
        const double left = cx + ctTextWidth(count, countFont, device) / 2 + 1;
        drawLeftText(painter, QStringLiteral("(%1)").arg(*set.tiebreak), tiebreakFont, colors.text,
            QPointF(left, y + 0.26 * rowH));
    }

    drawCenteredText(painter, game, countFont, colors.gameText, QPointF(gameX + layout.gameW / 2, y + rowH / 2));

    const QFont nameFont = Fonts::font(Fonts::Face::helvetica, 0.38 * rowH, device);
    drawClippedText(painter, name, nameFont, colors.text, QRectF(x, y, layout.nameW, rowH), x + 44);
}

void drawLogoInScoreboard(QPainter& painter, const QImage& logo, QPointF at, double scoreboardHeight)
{
    if (logo.isNull())
        return;
    const double side = std::min(scoreboardHeight - 8, 30.0);
    if (side <= 0)
        return;
    const QRectF target(at.x() + (44 - side) / 2, at.y() + (scoreboardHeight - side) / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, logo);
    painter.restore();
}

void drawRowTemplate(QPainter& painter, const TemplatePayload& payload, QPointF at, const RowTemplateStyle& style)
{
    const std::vector<SetScore>* scoreSets = nullptr;
    qint64 serving = 0;
    QString game1;
    QString game2;
    if (style.kind == RowTemplateStyle::ScoreKind::tennis) {
        const auto* score = std::get_if<ScoreState>(&payload.score);
        if (!score)
            return;
        scoreSets = &score->sets;
        serving = score->servingTeam;
        game1 = displayString(score->currentGame.team1);
        game2 = displayString(score->currentGame.team2);
    } else {
        const auto* score = std::get_if<PointScoreState>(&payload.score);
        if (!score)
            return;
        scoreSets = &score->sets;
        serving = score->servingTeam;
        game1 = QString::number(score->currentGame.team1);
        game2 = QString::number(score->currentGame.team2);
    }
    const MatchConfig& config = payload.config;

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    const ScoreboardLayout layout(style.rowH, style.setW, style.gameW, config);
    const double x = at.x();
    const double y = at.y();
    const double W = layout.totalW(qint64(scoreSets->size()));
    const double H = layout.totalH();
    const QRectF cardRect(x, y, W, H);
    if (!reachesDevice(painter, cardRect, style.shadowBlur)) {
        painter.restore();
        return;
    }

    switch (style.card) {
    case RowTemplateStyle::Card::fill:
        fillWithShadow(
            painter, cgRoundRect(cardRect, style.cornerRadius), style.cardFill, style.shadowBlur, style.shadowColor);
        break;
    case RowTemplateStyle::Card::splitHalves: {
        // Each half casts its own shadow, so the lower half's falls on the upper one.
        QPainterPath upper;
        upper.addRect(QRectF(x, y, W, H / 2));
        QPainterPath lower;
        lower.addRect(QRectF(x, y + H / 2, W, H / 2));
        fillWithShadow(painter, upper, style.team1.bg, style.shadowBlur, style.shadowColor);
        fillWithShadow(painter, lower, style.team2.bg, style.shadowBlur, style.shadowColor);
        break;
    }
    case RowTemplateStyle::Card::gradient: {
        // Shadow and gradient are drawn inside the card's clip: the glow never shows
        // outside the card, and inside it the gradient covers it.
        const QPainterPath card = cgRoundRect(cardRect, style.cornerRadius);
        QLinearGradient gradient(cardRect.topLeft(), cardRect.bottomRight());
        gradient.setColorAt(0, style.gradientStart);
        gradient.setColorAt(1, style.gradientEnd);
        gradient.setSpread(QGradient::PadSpread);
        painter.save();
        painter.setClipPath(card, Qt::IntersectClip);
        fillWithShadow(painter, card, gradient, style.shadowBlur, style.shadowColor);
        painter.restore();
        break;
    }
    }

    if (style.glossBand)
        fillPathBanded(painter, cgRoundRect(QRectF(x, y, W, 0.4 * H), style.cornerRadius), *style.glossBand);
    const auto strokeCard = [&] {
        strokePathBanded(
            painter, cgRoundRect(cardRect, style.cornerRadius), QPen(style.stroke->color, style.stroke->width));
    };
    if (style.stroke && !style.stroke->afterRows)
        strokeCard();
    double top = 0;
    if (style.topStripe) {
        fillRectBanded(painter, QRectF(x, y, W, 3), *style.topStripe);
        top = 3;
    }

    drawScoreboardRow(painter, layout, QPointF(x, y + top), config.team1.flagDisplayName(config.format), *scoreSets, 1,
        game1, serving == 1, style.team1);
    drawScoreboardRow(painter, layout, QPointF(x, y + top + layout.rowH + 1),
        config.team2.flagDisplayName(config.format), *scoreSets, 2, game2, serving == 2, style.team2);
    if (style.separator)
        fillRectBanded(painter, QRectF(x, y + top + layout.rowH, W, 1), *style.separator);

    if (style.stroke && style.stroke->afterRows)
        strokeCard();
    if (style.drawsLogo)
        drawLogoInScoreboard(painter, payload.logo, at, H);
    painter.restore();
}

} // namespace TemplateRenderer
