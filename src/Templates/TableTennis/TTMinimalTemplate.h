#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Minimal" scoreboard for table tennis scores.
class TTMinimalTemplate final : public ScoreboardTemplate {
public:
    TTMinimalTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
