/*
 * Builds the sidebar's shared colours, fonts, headings and buttons from the app's text styles and
 * design tokens, so every section gets the same look from one place. Each call makes a new object,
 * and labels and buttons are parented to the widget given.
 */
#include "Sidebar/SidebarStyle.h"

#include "Components/TextLabel.h"
#include "Sidebar/PlainButton.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QLabel>
#include <QPainter>

namespace SidebarStyle {

QColor secondary(qreal opacity)
{
    QColor color(235, 235, 245);
    // The base alpha is 0.6, scaled by the opacity: at opacity 1 the alpha is 0.6, at 0.5 it is
    // 0.3.
    color.setAlphaF(float(0.6 * opacity));
    return color;
}

QFont caption(QFont::Weight weight)
{
    QFont font = TextStyle::font(TextStyle::Style::caption);
    font.setWeight(weight);
    return font;
}

QFont counter()
{
    QFont font = TextStyle::font(TextStyle::Style::body);
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

QLabel* sectionHeader(const QString& title, QWidget* parent)
{
    return TextLabel::make(title, TextStyle::capitalsCaption(QFont::DemiBold), DS::textSecondary, parent);
}

QLabel* editorHeading(QWidget* parent)
{
    return TextLabel::make({}, TextStyle::capitalsCaption(), DS::textSecondary, parent);
}

PlainButton* serveButton(QWidget* parent)
{
    auto* button = new PlainButton(parent);
    button->setPadding({ 2, 1, 2, 1 });
    button->setCheckable(true);
    button->setLook({ DS::textSecondary, std::nullopt, std::nullopt, caption() });
    button->setCheckedLook({ yellow, std::nullopt, std::nullopt, caption() });
    return button;
}

void paintFocusRing(QPainter& painter, const QRectF& bounds, qreal radius)
{
    constexpr qreal kWidth = 1.5;
    // Resetting the opacity draws the ring at full strength, whatever opacity the painter held
    // before.
    painter.setOpacity(1);
    painter.setPen(QPen(DS::accent, kWidth));
    painter.setBrush(Qt::NoBrush);
    // The line is centred on the path: half its width in keeps it inside.
    const qreal inset = kWidth / 2;
    // Example: for bounds from 0 to 100, the path runs from 0.75 to 99.25, so the 1.5 px stroke
    // covers exactly 0 to 100.
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius, radius);
}

} // namespace SidebarStyle
