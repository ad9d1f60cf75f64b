#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Court" scoreboard for squash scores.
class SquashCourtTemplate final : public ScoreboardTemplate {
public:
    SquashCourtTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
