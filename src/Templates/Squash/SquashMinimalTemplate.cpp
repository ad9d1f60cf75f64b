/*
 * Uses the shared Minimal point-count look with the separator at alpha 0.15.
 */
#include "Templates/Squash/SquashMinimalTemplate.h"

SquashMinimalTemplate::SquashMinimalTemplate()
    : RowTemplate(TemplateID::squashMinimal, minimalPointCountStyle(0.15))
{
}
