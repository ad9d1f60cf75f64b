#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Classic" two-row scoreboard for tennis-style scores.
class ClassicTemplate final : public ScoreboardTemplate {
public:
    ClassicTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
