/*
 * The volleyball "Neon" template: a RowTemplate registered as TemplateID::volleyNeon, with
 * pointCountStyle colours in translucent near-black and cyan, plus black.
 */
#include "Templates/Volleyball/VolleyNeonTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    // The last argument is the same cyan at 40% opacity.
    return pointCountStyle(RowColors { rgba(0.05, 0.05, 0.1, 0.92), rgba(1, 1, 1, 1), rgba(0.08, 0.08, 0.14, 0.92),
                               rgba(0, 0.85, 0.9, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.08, 0.08, 0.14, 0.92), rgba(1, 1, 1, 1), rgba(0.11, 0.11, 0.18, 0.92), rgba(0, 0.85, 0.9, 1),
            rgba(0, 0, 0, 1) },
        rgba(0, 0.85, 0.9, 0.4));
}

} // namespace

VolleyNeonTemplate::VolleyNeonTemplate()
    : RowTemplate(TemplateID::volleyNeon, makeStyle())
{
}
