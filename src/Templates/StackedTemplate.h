#pragma once

#include "Templates/ScoreboardTemplate.h"

// One blue card for tennis-style scores: the two names stacked on the left in a condensed
// face, upper-cased, then a white tile per set and a highlighted tile for the current
// game, each showing team 1's count above team 2's.
class StackedTemplate final : public ScoreboardTemplate {
public:
    StackedTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
    QSizeF canvasSize(qint64 numSets, const MatchConfig& config) const override;

    // Width of the names column for the wider of the two measured names lines.
    static double namesColumnWidth(double widestName);
};
