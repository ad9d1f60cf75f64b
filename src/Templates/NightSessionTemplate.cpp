/*
 * Builds the Night Session style: a blue-tinted glow, a gloss band and a thin blue stroke over a
 * dark translucent card. RowTemplate draws it.
 */
#include "Templates/NightSessionTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    RowTemplateStyle style;
    style.shadowBlur = 16;
    // The shadow colour is a translucent blue, so the blur reads as a glow around the card.
    style.shadowColor = rgba(0, 0.392, 1, 0.5);
    style.cornerRadius = 10;
    style.cardFill = rgba(0.02, 0.039, 0.118, 0.82);
    style.glossBand = rgba(1, 1, 1, 0.08);
    // With afterRows false, the stroke is drawn before the rows, so the rows paint over it where
    // they overlap.
    style.stroke = RowTemplateStyle::Stroke { rgba(0, 0.588, 1, 0.45), 1, /*afterRows=*/false };
    style.team1 = RowColors { rgba(0, 0, 0, 0), rgba(1, 1, 1, 1), rgba(0, 0.588, 1, 0.1), rgba(0, 0.439, 1, 1),
        rgba(1, 1, 1, 1) };
    // Team 2's text is a pale blue instead of white, which sets the two rows apart.
    style.team2 = RowColors { rgba(0, 0, 0, 0), rgba(0.667, 0.831, 1, 1), rgba(0, 0.588, 1, 0.08), rgba(0, 0.439, 1, 1),
        rgba(1, 1, 1, 1) };
    style.separator = rgba(0, 0.588, 1, 0.3);
    return style;
}

} // namespace

NightSessionTemplate::NightSessionTemplate()
    : RowTemplate(TemplateID::nightsession, makeStyle())
{
}
