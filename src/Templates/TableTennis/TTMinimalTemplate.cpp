/*
 * The table tennis "Minimal" template, built from minimalPointCountStyle(0.1).
 */
#include "Templates/TableTennis/TTMinimalTemplate.h"

TTMinimalTemplate::TTMinimalTemplate()
    : RowTemplate(TemplateID::ttMinimal, minimalPointCountStyle(0.1))
{
}
