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
    // An open tray with an arrow rising out of it (share, export).
    trayArrowUp,
    // A page with a folded corner and an arrow pointing down into it (import a file).
    documentArrowDown,
    // A waste bin with its lid (delete).
    trash,
    // A luggage tag with its hole (a label).
    tag,
    // An open angle pointing up.
    chevronUp,
    // An open angle pointing down.
    chevronDown,
    // A filled circle with a tick cut out of it: the chosen card, the loaded video.
    checkmarkCircle,
    // A tick: a step already passed.
    checkmark,
    // An open circle turning left with an arrowhead at its top: start over.
    arrowCounterclockwise,
    // A chevron up above a chevron down: a menu that opens.
    chevronUpDown,
    // A framed landscape with a sun: an image not chosen yet.
    photo,
    // A film frame with perforations, two more stacked behind it: a video to drop.
    filmStack,
    // A filled circle with a downward arrow cut out of it: a drop about to land.
    arrowDownCircle,
    // A filled, rounded triangle with an exclamation mark cut out of it: a failure.
    exclamationTriangle,
    // The same triangle drawn as a line, the exclamation mark inside it: a warning.
    exclamationTriangleOutline,
    // A stroke bent to the left, for going back.
    chevronLeft,
    // The turning arrow with a 5 in its circle: back 5 seconds.
    skipBack5,
    // The same turning right: forward 5 seconds.
    skipForward5,
    // A ring with a plus inside.
    plusCircle,
    // A magnifying glass with a minus, and with a plus, in its lens.
    zoomOut,
    zoomIn,
    // Two rings with crossing blades above them.
    scissors,
    // A filled circle with the open tray and rising arrow cut out of it: export.
    exportCircle,
};

namespace Symbols {

// Draws `symbol` filled with `color` into the largest square centred in `box`. Leaves the
// painter's pen, brush and hints as it found them.
void draw(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

// The symbol as an icon of `size` x `size` device-independent pixels, drawn at twice that
// resolution so that it stays crisp on high-density screens.
QIcon icon(Symbol symbol, int size, const QColor& color);

} // namespace Symbols
