#pragma once

#include <QIcon>

class QColor;
class QPainter;
class QRectF;

// The symbols drawn on buttons, made of paths so that they are sharp at any size and take
// any colour (no image files).
enum class Symbol {
    // A filled circle with a cross cut out of it, so that the background shows through.
    closeCircle,
    // A triangle pointing right.
    play,
    // Two upright bars.
    pause,
    // Two crossing strokes with round ends.
    plus,
};

namespace Symbols {

// Draws `symbol` filled with `color` into the largest square centred in `box`. Leaves the
// painter's pen, brush and hints as it found them.
void draw(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

// The symbol as an icon of `size` x `size` device-independent pixels, drawn at twice that
// resolution so that it stays crisp on high-density screens.
QIcon icon(Symbol symbol, int size, const QColor& color);

} // namespace Symbols
