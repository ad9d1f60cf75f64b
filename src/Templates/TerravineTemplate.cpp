/*
 * The tennis-style "Terra Vine" template: a RowTemplate whose style fields are all set by hand
 * instead of through pointCountStyle, in dark browns with a rust top stripe and accent.
 */
#include "Templates/TerravineTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.shadowBlur = 10;
    style.shadowColor = rgba(0, 0, 0, 0.6);
    style.cardFill = rgba(0.11, 0.055, 0.031, 1);
    style.topStripe = rgba(0.627, 0.259, 0.102, 1);
    style.team1 = RowColors { rgba(0.11, 0.055, 0.031, 1), rgba(1, 1, 1, 1), rgba(0.165, 0.082, 0.063, 1),
        rgba(0.627, 0.259, 0.102, 1), rgba(1, 1, 1, 1) };
    // Team 2 uses darker browns than team 1 and a tan second colour instead of white.
    style.team2 = RowColors { rgba(0.086, 0.043, 0.024, 1), rgba(0.91, 0.788, 0.627, 1), rgba(0.133, 0.067, 0.047, 1),
        rgba(0.627, 0.259, 0.102, 1), rgba(1, 1, 1, 1) };
    style.separator = rgba(1, 0.784, 0.392, 0.2);
    return style;
}

} // namespace

TerravineTemplate::TerravineTemplate()
    : RowTemplate(TemplateID::terravine, makeStyle())
{
}
