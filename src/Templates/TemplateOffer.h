#pragma once

#include "Models/Types.h"

#include <QString>

#include <optional>
#include <vector>

// Which templates suit a sport: the tennis templates for both sports of tennis-style
// scores (tennis and padel, which owns none), each other sport's own templates for it.
// The template picker offers exactly these, the sport cards count them, a chosen
// template survives a change of sport exactly when the new sport is offered it, and an
// export or a picture is refused when its template is not offered for its match's sport.
namespace TemplateOffer {

bool offers(SportID sport, TemplateID id);

// The templates offered for `sport`, in TemplateID order.
std::vector<TemplateID> templates(SportID sport);

// The template that stays chosen after `sport` is chosen: `current` when it is offered
// for the sport, else none.
std::optional<TemplateID> afterChoosing(SportID sport, std::optional<TemplateID> current);

// Why `id` cannot show a match of `sport` (another sport's template draws nothing of its
// score): "The template “Classic” is made for table tennis, not for tennis."; none when
// the template is offered for the sport.
std::optional<QString> mismatch(SportID sport, TemplateID id);

} // namespace TemplateOffer
