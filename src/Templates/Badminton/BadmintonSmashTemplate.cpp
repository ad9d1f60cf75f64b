/*
 * Builds the badminton smash board as a row template from pointCountStyle with two opaque team
 * palettes that share their second, fourth and fifth colours; only the first and third differ, the
 * second team's darker.
 */
#include "Templates/Badminton/BadmintonSmashTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.05, 0.1, 0.3, 1), rgba(1, 1, 1, 1), rgba(0.04, 0.08, 0.25, 1),
                               rgba(0.8, 0.1, 0.1, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.04, 0.08, 0.25, 1), rgba(1, 1, 1, 1), rgba(0.03, 0.06, 0.2, 1), rgba(0.8, 0.1, 0.1, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 1, 1, 0.15));
}

} // namespace

BadmintonSmashTemplate::BadmintonSmashTemplate()
    : RowTemplate(TemplateID::badmintonSmash, makeStyle())
{
}
