#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Minimal" two-row scoreboard for tennis-style scores.
class MinimalTemplate final : public ScoreboardTemplate {
public:
    MinimalTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
