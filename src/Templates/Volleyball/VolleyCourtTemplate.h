#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Court Side" scoreboard for volleyball scores.
class VolleyCourtTemplate final : public ScoreboardTemplate {
public:
    VolleyCourtTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
