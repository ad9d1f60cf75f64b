#pragma once

#include <QFont>

class QPaintDevice;

// The scoreboard faces, bundled with the program so that every machine draws the same
// pixels: TeX Gyre Heros stands in for Helvetica, its condensed bold cut for Impact.
namespace Fonts {

enum class Face { helvetica, helveticaBold, impact };

// Registers the bundled faces once; safe to call from any thread, at any time after the
// application object exists.
void ensureRegistered();

// `size` is in drawing units (points). The font is sized through the logical DPI of the
// device it will be drawn on or measured with, so one unit is one device unit whatever
// DPI an image carries; null means a 72-dpi device. Hinting is off so that widths scale
// linearly with the painter's transform.
QFont font(Face face, qreal size, const QPaintDevice* device);

// A 72-dpi device for measuring text before any image exists.
const QPaintDevice* referenceDevice();

} // namespace Fonts
