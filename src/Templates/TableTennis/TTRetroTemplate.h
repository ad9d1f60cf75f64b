#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Retro" scoreboard for table tennis scores.
class TTRetroTemplate final : public ScoreboardTemplate {
public:
    TTRetroTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
