#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Retro" scoreboard for pickleball scores.
class PickleballRetroTemplate final : public ScoreboardTemplate {
public:
    PickleballRetroTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
