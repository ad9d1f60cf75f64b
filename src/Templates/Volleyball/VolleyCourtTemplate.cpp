/*
 * The volleyball "Court Side" template: a RowTemplate registered as TemplateID::volleyCourt, with
 * pointCountStyle colours in wood browns and green, plus translucent white.
 */
#include "Templates/Volleyball/VolleyCourtTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.55, 0.35, 0.15, 1), rgba(1, 1, 1, 1), rgba(0.48, 0.3, 0.12, 1),
                               rgba(0.2, 0.55, 0.2, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.46, 0.28, 0.1, 1), rgba(1, 1, 1, 1), rgba(0.4, 0.24, 0.08, 1), rgba(0.2, 0.55, 0.2, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 1, 1, 0.15));
}

} // namespace

VolleyCourtTemplate::VolleyCourtTemplate()
    : RowTemplate(TemplateID::volleyCourt, makeStyle())
{
}
