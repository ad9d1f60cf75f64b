#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Minimal" scoreboard for badminton scores.
class BadmintonMinimalTemplate final : public ScoreboardTemplate {
public:
    BadmintonMinimalTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
