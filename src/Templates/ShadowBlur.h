#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>

class QPainter;

// The drop shadow of the scoreboards' cards: the coverage of a fill, blurred (three box
// blurs approximating a Gaussian) and tinted, drawn under the fill. No state shared
// between threads: any thread, each call with its own painter.
namespace ShadowBlur {

// Fills `path` with `fill` over a shadow of the fill's own coverage, offset (0, 0),
// blurred by `blur` device pixels (as a shadow's blur does not follow the painter's
// scale) and tinted with `shadowColor`.
void fillWithShadow(
    QPainter& painter, const QPainterPath& path, const QBrush& fill, double blur, const QColor& shadowColor);

} // namespace ShadowBlur
