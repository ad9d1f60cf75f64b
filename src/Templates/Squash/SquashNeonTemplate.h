#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Neon" scoreboard for squash scores.
class SquashNeonTemplate final : public ScoreboardTemplate {
public:
    SquashNeonTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
