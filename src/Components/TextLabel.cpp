#include "Components/TextLabel.h"

#include "Components/Palette.h"

#include <QLabel>

namespace TextLabel {

QLabel* make(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // A label is as high as its font's line, and the widget's edge would cut the marks over
    // capitals that rise above it ("Étoile" would read "Etoile").
    label->setContentsMargins(0, TextStyle::markRoom(font), 0, 0);
    Palette::setColor(label, QPalette::WindowText, color);
    return label;
}

QLabel* make(TextStyle::Style style, const QColor& color, QWidget* parent)
{
    return make(QString(), TextStyle::font(style), color, parent);
}

} // namespace TextLabel
