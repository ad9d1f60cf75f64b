#include "Templates/Volleyball/VolleyMinimalTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    const RowColors team1 = RowColors { rgba(0, 0, 0, 0.65), rgba(1, 1, 1, 1), rgba(0, 0, 0, 0.55), rgba(1, 1, 1, 0.15),
        rgba(1, 1, 1, 1) };
    RowTemplateStyle style = pointCountStyle(team1, team1, rgba(1, 1, 1, 0.12));
    style.shadowColor = rgba(0, 0, 0, 0.4);
    return style;
}

} // namespace

VolleyMinimalTemplate::VolleyMinimalTemplate()
    : RowTemplate(TemplateID::volleyMinimal, makeStyle())
{
}
