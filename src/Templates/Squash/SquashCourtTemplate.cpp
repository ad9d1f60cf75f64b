/*
 * Builds the Court squash point-count style: both rows share dark colours with a yellow game cell,
 * under a faint white separator.
 */
#include "Templates/Squash/SquashCourtTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    const RowColors team1 = RowColors { rgba(0.08, 0.08, 0.08, 1), rgba(1, 1, 1, 1), rgba(0.12, 0.12, 0.12, 1),
        rgba(0.95, 0.8, 0, 1), rgba(0, 0, 0, 1) };
    // Passing team1 twice makes the two rows identical.
    return pointCountStyle(team1, team1, rgba(1, 1, 1, 0.1));
}

} // namespace

SquashCourtTemplate::SquashCourtTemplate()
    : RowTemplate(TemplateID::squashCourt, makeStyle())
{
}
