/*
 * Builds the badminton gymnasium board as a row template whose style comes from pointCountStyle,
 * with two fully opaque team palettes that differ only in their first and third colours, the
 * second team's darker.
 */
#include "Templates/Badminton/BadmintonGymTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.1, 0.3, 0.15, 1), rgba(1, 1, 1, 1), rgba(0.08, 0.24, 0.12, 1),
                               rgba(0.9, 0.9, 0.9, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.08, 0.24, 0.12, 1), rgba(1, 1, 1, 1), rgba(0.06, 0.18, 0.09, 1), rgba(0.9, 0.9, 0.9, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.15));
}

} // namespace

BadmintonGymTemplate::BadmintonGymTemplate()
    : RowTemplate(TemplateID::badmintonGym, makeStyle())
{
}
