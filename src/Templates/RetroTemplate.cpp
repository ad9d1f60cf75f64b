/*
 * Builds the Retro tennis-style board: a green card with a 2-point gold stroke, gold game cells
 * and a gold separator. RowTemplate draws it.
 */
#include "Templates/RetroTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.cornerRadius = 4;
    style.cardFill = rgba(0.102, 0.227, 0.102, 1);
    // With afterRows true, the stroke is drawn after both rows, so the gold border stays visible
    // over them.
    style.stroke = RowTemplateStyle::Stroke { rgba(0.722, 0.588, 0.047, 1), 2, /*afterRows=*/true };
    // Team 1's bg equals the card fill, so its name cell merges with the card, while team 2's row
    // is a shade darker.
    style.team1 = RowColors { rgba(0.102, 0.227, 0.102, 1), rgba(0.961, 0.902, 0.255, 1), rgba(0.086, 0.18, 0.086, 1),
        rgba(0.722, 0.588, 0.047, 1), rgba(0, 0, 0, 1) };
    style.team2 = RowColors { rgba(0.082, 0.18, 0.082, 1), rgba(0.831, 0.784, 0.29, 1), rgba(0.067, 0.141, 0.067, 1),
        rgba(0.722, 0.588, 0.047, 1), rgba(0, 0, 0, 1) };
    style.separator = rgba(0.722, 0.588, 0.047, 1);
    return style;
}

} // namespace

RetroTemplate::RetroTemplate()
    : RowTemplate(TemplateID::retro, makeStyle())
{
}
