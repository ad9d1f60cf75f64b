#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Gymnasium" scoreboard for badminton scores.
class BadmintonGymTemplate final : public ScoreboardTemplate {
public:
    BadmintonGymTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
