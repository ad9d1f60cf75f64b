#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

// Fills and strokes as QPainter does, but in bands of 16 device rows: the raster engine
// hands a fill of many spans to its thread pool, and at a scoreboard's size waking the
// pool costs more than the fill itself. Only the device's own rows are visited. Free
// functions without state: any thread, each call with its own painter.
namespace BandedFill {

void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush);
void strokePath(QPainter& painter, const QPainterPath& path, const QPen& pen);
void fillRect(QPainter& painter, const QRectF& rect, const QColor& color);

// The device's pixels grown by `margin` on every side, in device pixels; everything when
// the painter has no device of a known size. What lies outside cannot show.
QRectF visibleReach(const QPainter& painter, double margin);

} // namespace BandedFill
