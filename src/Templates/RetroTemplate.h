#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Retro" two-row scoreboard for tennis-style scores.
class RetroTemplate final : public ScoreboardTemplate {
public:
    RetroTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
