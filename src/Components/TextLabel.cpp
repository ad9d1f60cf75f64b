#include "Components/TextLabel.h"

#include "Components/Palette.h"

#include <QLabel>

namespace TextLabel {

QLabel* make(TextStyle::Style style, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(style));
    Palette::setColor(label, QPalette::WindowText, color);
    return label;
}

} // namespace TextLabel
