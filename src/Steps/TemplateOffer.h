#pragma once

#include "Models/Types.h"

#include <optional>
#include <vector>

// Which templates suit a sport: the tennis templates for both sports of tennis-style
// scores (tennis and padel, which owns none), each other sport's own templates for it.
// The template picker offers exactly these, the sport cards count them, and a chosen
// template survives a change of sport exactly when the new sport is offered it.
namespace TemplateOffer {

bool offers(SportID sport, TemplateID id);

// The templates offered for `sport`, in TemplateID order.
std::vector<TemplateID> templates(SportID sport);

// The template that stays chosen after `sport` is chosen: `current` when it is offered
// for the sport, else none.
std::optional<TemplateID> afterChoosing(SportID sport, std::optional<TemplateID> current);

} // namespace TemplateOffer
