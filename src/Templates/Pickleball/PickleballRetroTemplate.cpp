/*
 * Builds the Retro pickleball point-count style: brown rows with an orange game cell and a faint
 * separator.
 */
#include "Templates/Pickleball/PickleballRetroTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    // Unlike the other point-count styles, the game text here is white, shown on the orange game
    // cell.
    return pointCountStyle(RowColors { rgba(0.12, 0.1, 0.08, 1), rgba(1, 1, 1, 1), rgba(0.15, 0.13, 0.1, 1),
                               rgba(0.9, 0.4, 0.05, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.15, 0.13, 0.1, 1), rgba(1, 1, 1, 1), rgba(0.15, 0.13, 0.1, 1), rgba(0.9, 0.4, 0.05, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 1, 1, 0.12));
}

} // namespace

PickleballRetroTemplate::PickleballRetroTemplate()
    : RowTemplate(TemplateID::pickleballRetro, makeStyle())
{
}
