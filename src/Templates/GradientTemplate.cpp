/*
 * Builds the gradient board: a gradient card with rounded corners and a tinted shadow, and one
 * palette for both teams whose first colour has zero alpha, plus a faint separator.
 */
#include "Templates/GradientTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.shadowBlur = 12;
    style.shadowColor = rgba(0.39, 0, 1, 0.4);
    style.cornerRadius = 10;
    style.card = RowTemplateStyle::Card::gradient;
    style.gradientStart = rgba(0.102, 0.063, 0.251, 1);
    style.gradientEnd = rgba(0.176, 0.106, 0.431, 1);
    style.team1 = RowColors { rgba(0, 0, 0, 0), rgba(0.91, 0.835, 1, 1), rgba(1, 1, 1, 0.08),
        rgba(0.706, 0.392, 1, 0.6), rgba(1, 1, 1, 1) };
    style.team2 = style.team1;
    style.separator = rgba(1, 1, 1, 0.1);
    return style;
}

} // namespace

GradientTemplate::GradientTemplate()
    : RowTemplate(TemplateID::gradient, makeStyle())
{
}
