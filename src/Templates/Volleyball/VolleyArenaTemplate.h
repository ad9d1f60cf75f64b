#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Arena" scoreboard for volleyball scores.
class VolleyArenaTemplate final : public ScoreboardTemplate {
public:
    VolleyArenaTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
