/*
 * Makers for the editor's bar controls: a plain-text label in a given font and colour, and an
 * auto-raised symbol button.
 */
#include "Steps/Step4_Editor/EditorControls.h"

#include "Components/Palette.h"

#include <QLabel>
#include <QToolButton>

namespace EditorControls {

QLabel* label(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* text = new QLabel(parent);
    text->setTextFormat(Qt::PlainText);
    text->setFont(font);
    Palette::setColor(text, QPalette::WindowText, color);
    return text;
}

QToolButton* symbolButton(Symbol symbol, int size, const QString& name, const QColor& color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    QIcon icon = Symbols::icon(symbol, size, color);
    // The faded colour keeps the hue and sets the alpha to 90 of 255, whatever the alpha passed
    // in.
    const QColor faded(color.red(), color.green(), color.blue(), 90);
    icon.addPixmap(Symbols::icon(symbol, size, faded).pixmap(size), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(name);
    return button;
}

} // namespace EditorControls
