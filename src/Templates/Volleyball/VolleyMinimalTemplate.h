#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Minimal" scoreboard for volleyball scores.
class VolleyMinimalTemplate final : public ScoreboardTemplate {
public:
    VolleyMinimalTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
