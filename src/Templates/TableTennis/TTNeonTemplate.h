#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Neon" scoreboard for table tennis scores.
class TTNeonTemplate final : public ScoreboardTemplate {
public:
    TTNeonTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
