#pragma once

#include <QPalette>

class QColor;
class QWidget;

// Colours a widget sets for itself over the application's palette.
namespace Palette {

// Sets `role` of the widget's own palette to `color`, in every colour group.
void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// Paints the widget's background in `color` (the Window role, filled by the widget itself).
void fillBackground(QWidget* widget, const QColor& color);

} // namespace Palette
