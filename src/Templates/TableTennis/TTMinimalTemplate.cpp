#include "Templates/TableTennis/TTMinimalTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    const RowColors team1 = RowColors { rgba(0, 0, 0, 0.65), rgba(1, 1, 1, 1), rgba(0, 0, 0, 0.55), rgba(1, 1, 1, 0.15),
        rgba(1, 1, 1, 1) };
    return pointCountStyle(team1, team1, rgba(1, 1, 1, 0.1));
}

} // namespace

TTMinimalTemplate::TTMinimalTemplate()
    : RowTemplate(TemplateID::ttMinimal, makeStyle())
{
}
