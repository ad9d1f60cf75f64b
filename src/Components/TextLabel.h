#pragma once

#include "Utils/TextStyle.h"

class QColor;
class QLabel;
class QWidget;

namespace TextLabel {

// A label of plain text (never read as markup) in a text style and a colour of its own.
QLabel* make(TextStyle::Style style, const QColor& color, QWidget* parent = nullptr);

} // namespace TextLabel
