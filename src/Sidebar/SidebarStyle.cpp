#include "Sidebar/SidebarStyle.h"

#include "Components/TextLabel.h"
#include "Sidebar/PlainButton.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QLabel>

namespace SidebarStyle {

QColor secondary(qreal opacity)
{
    QColor color(235, 235, 245);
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
    QFont font = caption(QFont::DemiBold);
    font.setCapitalization(QFont::AllUppercase);
    return TextLabel::make(title, font, DS::textSecondary, parent);
}

QLabel* editorHeading(QWidget* parent)
{
    QLabel* heading = sectionHeader({}, parent);
    QFont font = heading->font();
    font.setWeight(QFont::Normal);
    heading->setFont(font);
    return heading;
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

} // namespace SidebarStyle
