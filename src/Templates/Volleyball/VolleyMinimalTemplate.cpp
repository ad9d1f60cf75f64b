/*
 * The volleyball "Minimal" template: minimalPointCountStyle(0.12) with the shadow colour changed
 * afterwards.
 */
#include "Templates/Volleyball/VolleyMinimalTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style = minimalPointCountStyle(0.12);
    // This overrides only the shadow colour and keeps the rest of the minimal style.
    style.shadowColor = rgba(0, 0, 0, 0.4);
    return style;
}

} // namespace

VolleyMinimalTemplate::VolleyMinimalTemplate()
    : RowTemplate(TemplateID::volleyMinimal, makeStyle())
{
}
