/*
 * Wraps the application's current style. After that style draws a checkbox indicator, it strokes a
 * one-pixel outline over the box; every other primitive is drawn unchanged.
 */
#include "Components/CheckBoxStyle.h"

#include "Utils/DesignTokens.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

CheckBoxStyle::CheckBoxStyle(QObject* parent)
    : QProxyStyle(QApplication::style()->name())
{
    // The QProxyStyle constructor that takes a style name has no parent argument, so ownership is
    // given here.
    setParent(parent);
}

void CheckBoxStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(DS::textSecondary, 1));
    painter->setBrush(Qt::NoBrush);
    // On the pixels of the box's edge, inside its rectangle.
    painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}
