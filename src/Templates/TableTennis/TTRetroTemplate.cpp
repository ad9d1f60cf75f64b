/*
 * The table tennis "Retro" template: a RowTemplate registered as TemplateID::ttRetro, whose
 * pointCountStyle colours are deep reds with near-black and white.
 */
#include "Templates/TableTennis/TTRetroTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.6, 0.05, 0.05, 1), rgba(1, 1, 1, 1), rgba(0.7, 0.1, 0.1, 1),
                               rgba(0.05, 0.05, 0.05, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.48, 0.03, 0.03, 1), rgba(1, 1, 1, 1), rgba(0.58, 0.08, 0.08, 1), rgba(0.05, 0.05, 0.05, 1),
            rgba(1, 1, 1, 1) },
        rgba(0, 0, 0, 0.3));
}

} // namespace

TTRetroTemplate::TTRetroTemplate()
    : RowTemplate(TemplateID::ttRetro, makeStyle())
{
}
