/*
 * Badminton's minimal board: the shared minimal point-count style, given 0.12, as a row template.
 */
#include "Templates/Badminton/BadmintonMinimalTemplate.h"

BadmintonMinimalTemplate::BadmintonMinimalTemplate()
    : RowTemplate(TemplateID::badmintonMinimal, minimalPointCountStyle(0.12))
{
}
