/*
 * The volleyball "Arena" template: a RowTemplate registered as TemplateID::volleyArena, with a
 * style that pointCountStyle builds from navy RowColors, gold and black.
 */
#include "Templates/Volleyball/VolleyArenaTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0, 0.18, 0.52, 1), rgba(1, 1, 1, 1), rgba(0, 0.14, 0.44, 1),
                               rgba(0.95, 0.73, 0, 1), rgba(0, 0, 0, 1) },
        RowColors {
            rgba(0, 0.14, 0.44, 1), rgba(1, 1, 1, 1), rgba(0, 0.1, 0.36, 1), rgba(0.95, 0.73, 0, 1), rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.15));
}

} // namespace

VolleyArenaTemplate::VolleyArenaTemplate()
    : RowTemplate(TemplateID::volleyArena, makeStyle())
{
}
