#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Neon" scoreboard for volleyball scores.
class VolleyNeonTemplate final : public ScoreboardTemplate {
public:
    VolleyNeonTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
