/*
 * Builds the dark board as a row template: the default style plus a shadow, rounded corners and a
 * card fill equal to team 1's first colour; team 2's first colour is darker and its second dimmer,
 * the others shared.
 */
#include "Templates/DarkTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.shadowBlur = 10;
    style.shadowColor = rgba(0, 0, 0, 0.7);
    style.cornerRadius = 4;
    style.cardFill = rgba(0.067, 0.067, 0.067, 1);
    style.team1 = RowColors { rgba(0.067, 0.067, 0.067, 1), rgba(1, 1, 1, 1), rgba(0.102, 0.102, 0.102, 1),
        rgba(0.722, 0.525, 0.043, 1), rgba(1, 1, 1, 1) };
    style.team2 = RowColors { rgba(0.039, 0.039, 0.039, 1), rgba(0.8, 0.8, 0.8, 1), rgba(0.067, 0.067, 0.067, 1),
        rgba(0.722, 0.525, 0.043, 1), rgba(1, 1, 1, 1) };
    return style;
}

} // namespace

DarkTemplate::DarkTemplate()
    : RowTemplate(TemplateID::dark, makeStyle())
{
}
