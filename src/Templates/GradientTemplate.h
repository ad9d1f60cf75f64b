#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Gradient" two-row scoreboard for tennis-style scores.
class GradientTemplate final : public ScoreboardTemplate {
public:
    GradientTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
