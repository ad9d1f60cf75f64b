#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Neon" scoreboard for badminton scores.
class BadmintonNeonTemplate final : public ScoreboardTemplate {
public:
    BadmintonNeonTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
