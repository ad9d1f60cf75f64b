/*
 * Builds the badminton neon board as a row template from pointCountStyle; in both team palettes
 * the first and third colours have 0.92 alpha while the rest are opaque, and the last argument is
 * translucent too.
 */
#include "Templates/Badminton/BadmintonNeonTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.1, 0, 0.2, 0.92), rgba(1, 1, 1, 1), rgba(0.14, 0.04, 0.26, 0.92),
                               rgba(0.6, 1, 0, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.14, 0.04, 0.26, 0.92), rgba(1, 1, 1, 1), rgba(0.18, 0.08, 0.3, 0.92), rgba(0.6, 1, 0, 1),
            rgba(0, 0, 0, 1) },
        rgba(0.6, 1, 0, 0.3));
}

} // namespace

BadmintonNeonTemplate::BadmintonNeonTemplate()
    : RowTemplate(TemplateID::badmintonNeon, makeStyle())
{
}
