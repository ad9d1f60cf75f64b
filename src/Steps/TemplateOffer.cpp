#include "Steps/TemplateOffer.h"

namespace TemplateOffer {

// Works from each template's owning sport: tennis-owned templates go to every sport with tennis
// scoring, and others go only to their own sport. templates() and afterChoosing() both rest on
// this test.
bool offers(SportID chosen, TemplateID id)
{
    const SportID owner = sport(id);
    if (owner == SportID::tennis)
        return usesTennisScoring(chosen);
    return owner == chosen;
}

std::vector<TemplateID> templates(SportID chosen)
{
    std::vector<TemplateID> result;
    for (const TemplateID id : allCases<TemplateID>())
        if (offers(chosen, id))
            result.push_back(id);
    return result;
}

std::optional<TemplateID> afterChoosing(SportID chosen, std::optional<TemplateID> current)
{
    if (current && offers(chosen, *current))
        return current;
    return std::nullopt;
}

} // namespace TemplateOffer
