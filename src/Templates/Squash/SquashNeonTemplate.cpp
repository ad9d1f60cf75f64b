/*
 * Builds the Neon squash point-count style: near-black translucent rows with a lime game cell.
 * RowTemplate draws it.
 */
#include "Templates/Squash/SquashNeonTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.06, 0.06, 0.06, 0.92), rgba(1, 1, 1, 1), rgba(0.1, 0.1, 0.1, 0.92),
                               rgba(0.5, 1, 0, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.1, 0.1, 0.1, 0.92), rgba(1, 1, 1, 1), rgba(0.1, 0.1, 0.1, 0.92), rgba(0.5, 1, 0, 1),
            rgba(0, 0, 0, 1) },
        rgba(0.5, 1, 0, 0.3));
}

} // namespace

SquashNeonTemplate::SquashNeonTemplate()
    : RowTemplate(TemplateID::squashNeon, makeStyle())
{
}
