/*
 * Builds the Classic pickleball point-count style from two row colour sets and a faint white
 * separator. RowTemplate draws it.
 */
#include "Templates/Pickleball/PickleballClassicTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    // pointCountStyle turns both text colours to white and uses team 1's bg as the card fill.
    return pointCountStyle(RowColors { rgba(0, 0.27, 0.53, 1), rgba(1, 1, 1, 1), rgba(0, 0.18, 0.38, 1),
                               rgba(0.83, 0.68, 0.21, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0, 0.22, 0.45, 1), rgba(1, 1, 1, 1), rgba(0, 0.18, 0.38, 1), rgba(0.83, 0.68, 0.21, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.15));
}

} // namespace

PickleballClassicTemplate::PickleballClassicTemplate()
    : RowTemplate(TemplateID::pickleballClassic, makeStyle())
{
}
