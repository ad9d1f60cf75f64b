#include "Components/TextLabel.h"

#include "Components/Palette.h"

#include <QLabel>

namespace TextLabel {

QLabel* make(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    Palette::setColor(label, QPalette::WindowText, color);
    return label;
}

QLabel* make(TextStyle::Style style, const QColor& color, QWidget* parent)
{
    return make(QString(), TextStyle::font(style), color, parent);
}

} // namespace TextLabel
