#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Dark" scoreboard for squash scores.
class SquashDarkTemplate final : public ScoreboardTemplate {
public:
    SquashDarkTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
