/*
 * Each helper copies the widget's palette, changes one role and sets the palette back.
 */
#include "Components/Palette.h"

#include <QWidget>

namespace Palette {

void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void fillBackground(QWidget* widget, const QColor& color)
{
    // Without auto-fill, the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
    setColor(widget, QPalette::Window, color);
}

} // namespace Palette
