/*
 * The table tennis "Neon" template: a RowTemplate registered as TemplateID::ttNeon, with a style
 * built by pointCountStyle from near-black translucent RowColors and orange.
 */
#include "Templates/TableTennis/TTNeonTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    // The last argument is the same orange as in both colour sets, at 40% opacity.
    return pointCountStyle(RowColors { rgba(0.05, 0.05, 0.05, 0.92), rgba(1, 1, 1, 1), rgba(0.1, 0.1, 0.1, 0.92),
                               rgba(1, 0.45, 0, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.1, 0.1, 0.1, 0.92), rgba(1, 1, 1, 1), rgba(0.15, 0.15, 0.15, 0.92), rgba(1, 0.45, 0, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 0.45, 0, 0.4));
}

} // namespace

TTNeonTemplate::TTNeonTemplate()
    : RowTemplate(TemplateID::ttNeon, makeStyle())
{
}
