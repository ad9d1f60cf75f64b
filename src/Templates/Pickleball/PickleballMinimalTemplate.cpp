/*
 * Uses the shared Minimal point-count look with the separator at alpha 0.12.
 */
#include "Templates/Pickleball/PickleballMinimalTemplate.h"

PickleballMinimalTemplate::PickleballMinimalTemplate()
    : RowTemplate(TemplateID::pickleballMinimal, minimalPointCountStyle(0.12))
{
}
