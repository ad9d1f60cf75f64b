#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Minimal" scoreboard for squash scores.
class SquashMinimalTemplate final : public ScoreboardTemplate {
public:
    SquashMinimalTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
