/*
 * Builds the template's fixed style in makeStyle and passes it, with the Wimbledon ID, to
 * RowTemplate.
 */
#include "Templates/WimbledonTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.cornerRadius = 4;
    style.cardFill = rgba(0, 0.259, 0.184, 1);
    style.topStripe = rgba(0.298, 0.153, 0.459, 1);
    style.team1 = RowColors { rgba(0, 0.259, 0.184, 1), rgba(1, 1, 1, 1), rgba(0, 0.322, 0.22, 1),
        rgba(0.298, 0.153, 0.459, 1), rgba(1, 1, 1, 1) };
    // Team 2's colors differ from team 1's only in the first three entries; both rows share the
    // last two.
    style.team2 = RowColors { rgba(0, 0.22, 0.149, 1), rgba(0.831, 0.929, 0.855, 1), rgba(0, 0.271, 0.184, 1),
        rgba(0.298, 0.153, 0.459, 1), rgba(1, 1, 1, 1) };
    style.separator = rgba(1, 1, 1, 0.15);
    return style;
}

} // namespace

WimbledonTemplate::WimbledonTemplate()
    : RowTemplate(TemplateID::wimbledon, makeStyle())
{
}
