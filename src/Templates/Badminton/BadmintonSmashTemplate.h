#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Smash" scoreboard for badminton scores.
class BadmintonSmashTemplate final : public ScoreboardTemplate {
public:
    BadmintonSmashTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
