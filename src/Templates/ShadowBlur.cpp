#include "Templates/ShadowBlur.h"

#include "Templates/BandedFill.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ShadowBlur {
namespace {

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
    const QRectF reach = BandedFill::visibleReach(painter, margin);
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
        BandedFill::fillPath(maskPainter, path, fill);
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

} // namespace

void fillWithShadow(
    QPainter& painter, const QPainterPath& path, const QBrush& fill, double blur, const QColor& shadowColor)
{
    if (shadowColor.alpha() > 0)
        drawShadow(painter, path, fill, blur, shadowColor);
    BandedFill::fillPath(painter, path, fill);
}

} // namespace ShadowBlur
