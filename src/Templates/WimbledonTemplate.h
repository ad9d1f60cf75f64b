#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Wimbledon" two-row scoreboard for tennis-style scores.
class WimbledonTemplate final : public ScoreboardTemplate {
public:
    WimbledonTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
