/*
 * Splits text into plain runs and flags, caching each flag's advance per font and DPI and its
 * picture per font, DPI and scale. horizontalAdvance sums the pieces' advances; drawText draws
 * plain runs with the painter and blits cached flag images at whole device pixels, or draws the
 * line in one call unless the transform is a uniform positive scale. Both caches share one mutex,
 * fill outside it and are emptied whole at their limit.
 */
#include "Templates/FlagGlyphs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <mutex>
#include <vector>

namespace FlagGlyphs {

namespace {

// Per cache; on reaching it the cache is cleared rather than trimmed, so every key is made afresh
// once.
constexpr qsizetype kMaxCachedFlags = 512;

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The UTF-16 offsets of the flags in `text`, each four code units long.
std::vector<qsizetype> flagOffsets(const QString& text)
{
    std::vector<qsizetype> out;
    // Needs four units from i; a found pair skips past both, so three indicators in a row give one
    // flag, at the first.
    for (qsizetype i = 0; i + 3 < text.size(); ++i) {
        if (!text[i].isHighSurrogate() || !text[i + 2].isHighSurrogate())
            continue;
        const char32_t first = QChar::surrogateToUcs4(text[i], text[i + 1]);
        const char32_t second = QChar::surrogateToUcs4(text[i + 2], text[i + 3]);
        if (isRegionalIndicator(first) && isRegionalIndicator(second)) {
            out.push_back(i);
            i += 3;
        }
    }
    return out;
}

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString fontKey(const QFont& font, const QPaintDevice* device)
{
    // The font's key alone does not fix how many pixels a point spans, so the device's vertical
    // logical DPI joins every cache key.
    return font.key() + QLatin1Char('|') + QString::number(device->logicalDpiY());
}

double flagAdvance(const QString& flag, const QFont& font, const QPaintDevice* device)
{
    static QHash<QString, double> cache;
    const QString key = flag + QLatin1Char('|') + fontKey(font, device);
    {
        // The lock is dropped while measuring, so two threads may measure the same key; the later
        // insert replaces an equal value.
        const std::lock_guard lock(cacheMutex());
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
    }
    const double advance = QFontMetricsF(font, const_cast<QPaintDevice*>(device)).horizontalAdvance(flag);
    const std::lock_guard lock(cacheMutex());
    if (cache.size() >= kMaxCachedFlags)
        cache.clear();
    cache.insert(key, advance);
    return advance;
}

// The advance of each piece of `text`: the runs between flags and the flags themselves,
// in order, with whether the piece is a flag.
struct Piece {
    qsizetype start;
    qsizetype length;
    bool flag;
    double advance;
};

std::vector<Piece> pieces(const QString& text, const QFont& font, const QPaintDevice* device)
{
    std::vector<Piece> out;
    qsizetype start = 0;
    const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(device));
    const auto addPlain = [&](qsizetype end) {
        // Skips empty runs, as between adjacent flags or before a flag at offset 0.
        if (end > start)
            out.push_back({start, end - start, false, metrics.horizontalAdvance(text.mid(start, end - start))});
    };
    for (const qsizetype offset : flagOffsets(text)) {
        addPlain(offset);
        // E.g. "ab" then a flag gives pieces (0, 2, plain) and (2, 4, flag), and start moves to 6.
        out.push_back({offset, 4, true, flagAdvance(text.mid(offset, 4), font, device)});
        start = offset + 4;
    }
    addPlain(text.size());
    return out;
}

// The flag as Qt draws it, in device pixels, its baseline `ascent * scale` from the top.
QImage rasterised(const QPainter& painter, const QString& flag, const QFontMetricsF& metrics, double scale)
{
    const QPaintDevice* device = painter.device();
    // The image is already scaled to device pixels, so the scale, at nine significant digits, is
    // part of its key.
    const QString key = flag + QLatin1Char('|') + fontKey(painter.font(), device) + QLatin1Char('|')
        + QString::number(scale, 'g', 9);
    static QHash<QString, QImage> cache;
    {
        const std::lock_guard lock(cacheMutex());
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
    }
    // The rounded-up size plus 2 pixels; e.g. an advance of 20.3 at scale 2 gives a width of 41 +
    // 2 = 43.
    const int width = int(std::ceil(flagAdvance(flag, painter.font(), device) * scale)) + 2;
    const int height = int(std::ceil((metrics.ascent() + metrics.descent()) * scale)) + 2;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Same logical DPI as the target, so the font comes out at the same size.
    const int dotsPerMeter = int(std::lround(device->logicalDpiY() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(painter.renderHints());
        p.scale(scale, scale);
        p.setFont(painter.font());
        p.drawText(QPointF(0, metrics.ascent()), flag);
    }
    const std::lock_guard lock(cacheMutex());
    if (cache.size() >= kMaxCachedFlags)
        cache.clear();
    cache.insert(key, image);
    return image;
}

} // namespace

double horizontalAdvance(const QString& text, const QFont& font, const QPaintDevice* device)
{
    double width = 0;
    for (const Piece& piece : pieces(text, font, device))
        width += piece.advance;
    return width;
}

void drawText(QPainter& painter, const QString& text, QPointF baselineOrigin)
{
    const QTransform transform = painter.combinedTransform();
    // Rotated or sheared painters keep Qt's own path; so does a line without flags.
    if (flagOffsets(text).empty() || transform.type() > QTransform::TxScale || transform.m11() != transform.m22()
        || transform.m11() <= 0) {
        painter.drawText(baselineOrigin, text);
        return;
    }
    const double scale = transform.m11();
    const QFontMetricsF metrics(painter.font(), painter.device());
    double x = baselineOrigin.x();
    for (const Piece& piece : pieces(text, painter.font(), painter.device())) {
        if (!piece.flag) {
            painter.drawText(QPointF(x, baselineOrigin.y()), text.mid(piece.start, piece.length));
        } else {
            const QImage image = rasterised(painter, text.mid(piece.start, piece.length), metrics, scale);
            const QPointF topLeft = transform.map(QPointF(x, baselineOrigin.y() - metrics.ascent()));
            painter.save();
            // With the transform reset the image lands 1:1 in device pixels, and whole-pixel
            // positions keep it unresampled.
            painter.resetTransform();
            painter.drawImage(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), image);
            painter.restore();
        }
        // Advances are logical units, so x stays untransformed and matches what horizontalAdvance
        // sums.
        x += piece.advance;
    }
}

} // namespace FlagGlyphs
