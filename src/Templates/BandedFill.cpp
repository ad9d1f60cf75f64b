/*
 * Splits each fill into horizontal clip bands of device rows, so each band is painted as a
 * separate small fill; strokes and rectangles become paths and take the same route. visibleReach
 * bounds the banded area to the device, so rows off the device are never visited.
 */
#include "Templates/BandedFill.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

namespace BandedFill {

QRectF visibleReach(const QPainter& painter, double margin)
{
    const QPaintDevice* device = painter.device();
    // With no device, or one of unknown size, nothing can be ruled out, so a huge rectangle keeps
    // every row.
    if (!device || device->width() <= 0 || device->height() <= 0)
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    return QRectF(-margin, -margin, device->width() + 2 * margin, device->height() + 2 * margin);
}

void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    constexpr int kBandRows = 16;
    const QTransform toDevice = painter.combinedTransform();
    // Only the device's rows are banded; what lies outside cannot show.
    const QRectF shown = toDevice.mapRect(path.boundingRect()) & visibleReach(painter, 1);
    if (shown.isEmpty())
        return;
    const QRect bounds = shown.toAlignedRect();
    // Short fills gain nothing from bands; with a view transform on, resetting only the world
    // transform would not give device pixels, so those paths fill in one call.
    if (bounds.height() <= kBandRows || painter.viewTransformEnabled()) {
        painter.fillPath(path, brush);
        return;
    }
    const QTransform world = painter.worldTransform();
    // E.g. bounds over rows 0 to 40 give bands starting at 0, 16 and 32; the last reaches past the
    // bottom, where the path has nothing to fill.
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

void strokePath(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    QPainterPathStroker stroker(pen);
    fillPath(painter, stroker.createStroke(path), pen.brush());
}

void fillRect(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath path;
    path.addRect(rect);
    fillPath(painter, path, color);
}

} // namespace BandedFill
