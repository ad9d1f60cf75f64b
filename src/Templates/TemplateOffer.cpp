/*
 * Decides which templates fit a sport. offers is the single rule, and templates, afterChoosing and
 * mismatch are each built on it, so changing offers changes all of them together.
 */
#include "Templates/TemplateOffer.h"

namespace TemplateOffer {

bool offers(SportID chosen, TemplateID id)
{
    const SportID owner = sport(id);
    // A tennis-owned template fits any sport that uses tennis scoring, not only tennis itself.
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
    // An empty `current` stays empty.
    if (current && offers(chosen, *current))
        return current;
    return std::nullopt;
}

std::optional<QString> mismatch(SportID chosen, TemplateID id)
{
    if (offers(chosen, id))
        return std::nullopt;
    // The template name is kept as it is, and both sport names are lower-cased.
    return QStringLiteral("The template \u201C%1\u201D is made for %2, not for %3.")
        .arg(displayName(id), displayName(sport(id)).toLower(), displayName(chosen).toLower());
}

} // namespace TemplateOffer
