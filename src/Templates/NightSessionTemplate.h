#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Night Session" two-row scoreboard for tennis-style scores.
class NightSessionTemplate final : public ScoreboardTemplate {
public:
    NightSessionTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
