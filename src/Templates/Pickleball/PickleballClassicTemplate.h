#pragma once

#include "Templates/ScoreboardTemplate.h"

// The "Classic" scoreboard for pickleball scores.
class PickleballClassicTemplate final : public ScoreboardTemplate {
public:
    PickleballClassicTemplate();
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const override;
};
