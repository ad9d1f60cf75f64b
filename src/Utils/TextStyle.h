#pragma once

#include <QFont>

// The text styles the screens name (large title, title 2, headline, body, caption ...),
// as fonts of the application's family. Sizes are the desktop text styles' sizes in
// pixels, so that a screen laid out in points keeps its proportions.
namespace TextStyle {

enum class Style { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption };

QFont font(Style style);

// The caption style in capitals, `tracking` pixels apart: the headings over sections and
// fields. Drawn unhinted, since at this size the hinted face drops the marks above capitals
// (the dots of "SÄTZE").
QFont capitalsCaption(QFont::Weight weight = QFont::Normal, qreal tracking = 0);

// The same size in the fixed-pitch design (sample data, code).
QFont monospacedFont(Style style);

// How far, in whole pixels, the marks over capitals (the accent of "É", the tilde of "Ñ",
// the ring of "Å") rise above the font's ascent: a box as high as the font's line, with
// its top at the line's top, cuts them off by that much.
int markRoom(const QFont& font);

} // namespace TextStyle
