#pragma once

#include "Utils/TextStyle.h"

class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

namespace TextLabel {

// A label of plain text (never read as markup) in a font and a colour of its own, with room
// above its line for the marks over capitals.
QLabel* make(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// The same, empty, in one of the named text styles.
QLabel* make(TextStyle::Style style, const QColor& color, QWidget* parent = nullptr);

} // namespace TextLabel
