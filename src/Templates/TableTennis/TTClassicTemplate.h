#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Classic" scoreboard for table tennis scores.
class TTClassicTemplate final : public ScoreboardTemplate {
public:
    TTClassicTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
