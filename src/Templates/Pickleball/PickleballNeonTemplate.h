#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Neon" scoreboard for pickleball scores.
class PickleballNeonTemplate final : public ScoreboardTemplate {
public:
    PickleballNeonTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
