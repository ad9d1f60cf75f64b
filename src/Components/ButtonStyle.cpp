/*
 * Styles buttons through style sheets set on each button, built from the design tokens. Each call
 * replaces the button's whole sheet, so the last style applied wins. rgba turns a token colour
 * into a translucent CSS value for the bordered hover shade.
 */
#include "Components/ButtonStyle.h"

#include "Utils/DesignTokens.h"

#include <QAbstractButton>
#include <QColor>

namespace {

QString rgba(const QColor& color, double alpha)
{
    // The alpha is written with two decimals, so 0.6 becomes "0.60". The channels are integers
    // from 0 to 255.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(alpha, 'f', 2));
}

} // namespace

namespace ButtonStyle {

void bordered(QAbstractButton* button)
{
    // The untinted form is the tinted one with the primary text colour.
    bordered(button, DS::textPrimary);
}

void bordered(QAbstractButton* button, const QColor& tint)
{
    // %3, the separator colour, is both the border and the pressed background. When disabled, the
    // surface background stays and only the text turns to the secondary colour.
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: %1; background: %2; border: 1px solid %3;"
                                         " border-radius: 6px; padding: 4px 12px; }"
                                         "QAbstractButton:hover { background: %4; }"
                                         "QAbstractButton:pressed { background: %3; }"
                                         "QAbstractButton:focus { border-color: %5; }"
                                         "QAbstractButton:disabled { color: %6; background: %2; }")
                              .arg(tint.name(), DS::surface.name(), DS::separator.name(), rgba(DS::separator, 0.6),
                                  DS::accent.name(), DS::textSecondary.name()));
}

void prominent(QAbstractButton* button)
{
    // The border has the fill colour, so no frame shows until focus turns it white. Hover lightens
    // the accent by factor 112 and pressed darkens it by 115.
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: white; background: %1; border: 1px solid %1;"
                                         " border-radius: 6px; padding: 4px 14px; }"
                                         "QAbstractButton:hover { background: %2; }"
                                         "QAbstractButton:pressed { background: %3; }"
                                         "QAbstractButton:focus { border-color: white; }"
                                         "QAbstractButton:disabled { color: %4; background: %5; border-color: %5; }")
                              .arg(DS::accent.name(), DS::accent.lighter(112).name(), DS::accent.darker(115).name(),
                                  DS::textSecondary.name(), DS::surface.name()));
}

void borderless(QAbstractButton* button, const QColor& color)
{
    // With no background or border, hover only lightens the text by factor 120 and focus shows as
    // an underline.
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: %1; background: transparent; border: none;"
                                         " padding: 0px 2px; }"
                                         "QAbstractButton:hover { color: %2; }"
                                         "QAbstractButton:focus { text-decoration: underline; }")
                              .arg(color.name(), color.lighter(120).name()));
}

} // namespace ButtonStyle
