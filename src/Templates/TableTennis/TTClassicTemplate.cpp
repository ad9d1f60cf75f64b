/*
 * The table tennis "Classic" template: a RowTemplate registered as TemplateID::ttClassic, with a
 * style that pointCountStyle builds from two sets of blue RowColors and translucent white.
 */
#include "Templates/TableTennis/TTClassicTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0, 0.35, 0.7, 1), rgba(1, 1, 1, 1), rgba(0, 0.28, 0.6, 1), rgba(1, 1, 1, 1),
                               rgba(0, 0.35, 0.7, 1) },
        RowColors {
            rgba(0, 0.28, 0.6, 1), rgba(1, 1, 1, 1), rgba(0, 0.22, 0.5, 1), rgba(1, 1, 1, 1), rgba(0, 0.35, 0.7, 1) },
        rgba(1, 1, 1, 0.15));
}

} // namespace

TTClassicTemplate::TTClassicTemplate()
    : RowTemplate(TemplateID::ttClassic, makeStyle())
{
}
