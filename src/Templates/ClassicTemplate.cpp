/*
 * Builds the classic board as a row template from the default style, with a card fill equal to
 * team 1's first colour, two opaque team palettes and a translucent separator.
 */
#include "Templates/ClassicTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.cardFill = rgba(0.118, 0.227, 0.373, 1);
    style.team1 = RowColors { rgba(0.118, 0.227, 0.373, 1), rgba(1, 1, 1, 1), rgba(0.086, 0.188, 0.349, 1),
        rgba(0.784, 0.294, 0.067, 1), rgba(1, 1, 1, 1) };
    style.team2 = RowColors { rgba(0.102, 0.2, 0.329, 1), rgba(1, 1, 1, 1), rgba(0.071, 0.157, 0.282, 1),
        rgba(0.784, 0.294, 0.067, 1), rgba(1, 1, 1, 1) };
    style.separator = rgba(1, 1, 1, 0.15);
    return style;
}

} // namespace

ClassicTemplate::ClassicTemplate()
    : RowTemplate(TemplateID::classic, makeStyle())
{
}
