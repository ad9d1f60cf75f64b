/*
 * Builds the Neon pickleball point-count style: near-black translucent rows with a green game cell
 * and a faint separator.
 */
#include "Templates/Pickleball/PickleballNeonTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    // Team 1's bg, alpha 0.92, becomes the card fill through pointCountStyle, so the card is
    // slightly translucent.
    return pointCountStyle(RowColors { rgba(0.05, 0.05, 0.08, 0.92), rgba(1, 1, 1, 1), rgba(0.08, 0.08, 0.12, 0.92),
                               rgba(0, 0.9, 0.6, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.08, 0.08, 0.12, 0.92), rgba(1, 1, 1, 1), rgba(0.08, 0.08, 0.12, 0.92), rgba(0, 0.9, 0.6, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.1));
}

} // namespace

PickleballNeonTemplate::PickleballNeonTemplate()
    : RowTemplate(TemplateID::pickleballNeon, makeStyle())
{
}
