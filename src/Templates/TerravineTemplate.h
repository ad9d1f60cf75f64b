#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Terra Vine" two-row scoreboard for tennis-style scores.
class TerravineTemplate final : public ScoreboardTemplate {
public:
    TerravineTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
