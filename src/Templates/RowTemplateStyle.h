#pragma once

#include "Templates/RowColors.h"

#include <QColor>

#include <optional>

// The parameters by which the two-row templates differ; every one of them draws with
// RowTemplate::draw. The defaults are the look most of them share (a
// tennis-style score, layout 38, 28, 46, a shadow blurred by 8 in black at half alpha,
// corner radius 6, one filled card, the logo): a template sets only where it differs.
struct RowTemplateStyle {
    enum class ScoreKind { tennis, points };
    enum class Card {
        fill, // one rounded card in `cardFill`
        splitHalves, // two square halves in the rows' `bg`, each casting the shadow
        gradient, // a diagonal gradient from `gradientStart` to `gradientEnd`, its shadow clipped to the card
    };
    struct Stroke {
        QColor color;
        double width = 1;
        bool afterRows = true;
    };

    ScoreKind kind = ScoreKind::tennis;
    double rowH = 38;
    double setW = 28;
    double gameW = 46;
    double shadowBlur = 8;
    QColor shadowColor = rgba(0, 0, 0, 0.5);
    double cornerRadius = 6;
    Card card = Card::fill;
    QColor cardFill;
    QColor gradientStart;
    QColor gradientEnd;
    std::optional<QColor> glossBand; // over the top 0.4 of the card
    std::optional<Stroke> stroke;
    std::optional<QColor> topStripe; // 3 points high; the rows move down by 3
    RowColors team1;
    RowColors team2;
    std::optional<QColor> separator;
    bool drawsLogo = true;
};

// The shared look of the point-count templates: layout 38, 28, 46, shadow blur 8 in
// black at half alpha, corner radius 6, the card in team 1's row colour, white text, a
// separator and no logo.
inline RowTemplateStyle pointCountStyle(RowColors team1, RowColors team2, const QColor& separator)
{
    RowTemplateStyle style;
    style.kind = RowTemplateStyle::ScoreKind::points;
    style.cardFill = team1.bg;
    team1.text = rgba(1, 1, 1, 1);
    team2.text = rgba(1, 1, 1, 1);
    style.team1 = team1;
    style.team2 = team2;
    style.separator = separator;
    style.drawsLogo = false;
    return style;
}

// The Minimal point-count look: both rows in translucent black with a faint game cell;
// the five sports' Minimal templates differ only in the separator's alpha (and volleyball's
// in its lighter shadow).
inline RowTemplateStyle minimalPointCountStyle(double separatorAlpha)
{
    const RowColors row { rgba(0, 0, 0, 0.65), rgba(1, 1, 1, 1), rgba(0, 0, 0, 0.55), rgba(1, 1, 1, 0.15),
        rgba(1, 1, 1, 1) };
    return pointCountStyle(row, row, rgba(1, 1, 1, separatorAlpha));
}
