#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Dark Pro" two-row scoreboard for tennis-style scores.
class DarkTemplate final : public ScoreboardTemplate {
public:
    DarkTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
