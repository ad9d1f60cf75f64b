#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Minimal" scoreboard for pickleball scores.
class PickleballMinimalTemplate final : public ScoreboardTemplate {
public:
    PickleballMinimalTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
