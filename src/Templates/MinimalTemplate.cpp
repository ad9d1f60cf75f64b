/*
 * Builds the style of the Minimal tennis-style board once and passes it to RowTemplate, which does
 * all the drawing. Its layout is smaller than the defaults, and both rows share one set of
 * colours.
 */
#include "Templates/MinimalTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    // Row height and set and game widths sit below the defaults of 38, 28, 46, so this board is
    // narrower and shorter.
    style.rowH = 36;
    style.setW = 26;
    style.gameW = 42;
    style.shadowBlur = 6;
    style.shadowColor = rgba(0, 0, 0, 0.4);
    style.cornerRadius = 8;
    style.cardFill = rgba(0, 0, 0, 0.72);
    // A transparent row background lets the translucent black card show through the name cells.
    style.team1
        = RowColors { rgba(0, 0, 0, 0), rgba(1, 1, 1, 1), rgba(1, 1, 1, 0.08), rgba(1, 1, 1, 0.15), rgba(1, 1, 1, 1) };
    style.team2 = style.team1;
    style.separator = rgba(1, 1, 1, 0.2);
    return style;
}

} // namespace

MinimalTemplate::MinimalTemplate()
    : RowTemplate(TemplateID::minimal, makeStyle())
{
}
