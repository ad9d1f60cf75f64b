#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Broadcast" two-row scoreboard for tennis-style scores.
class BroadcastTemplate final : public ScoreboardTemplate {
public:
    BroadcastTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
    // Sized for the board's own, larger layout so that it is never cut off.
    QSizeF canvasSize(qint64 numSets, const MatchConfig& config) const override;
};
