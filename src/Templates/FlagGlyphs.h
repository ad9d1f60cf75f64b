#pragma once

#include <QPointF>
#include <QString>

class QPainter;

class QFont;
class QPaintDevice;

// Text with flags (pairs of regional-indicator symbols). Qt shapes a flag from the
// colour-emoji font anew on every measure and draw, about 0.1 ms a flag: more than the
// rest of a scoreboard. Here each flag's advance and picture are made once per font, size
// and scale and then reused; the text between flags is measured and drawn as usual.
// Safe on any thread.
namespace FlagGlyphs {

// As QFontMetricsF(font, device).horizontalAdvance(text).
double horizontalAdvance(const QString& text, const QFont& font, const QPaintDevice* device);

// As QPainter::drawText(baselineOrigin, text) with the painter's font and pen.
void drawText(QPainter& painter, const QString& text, QPointF baselineOrigin);

} // namespace FlagGlyphs
