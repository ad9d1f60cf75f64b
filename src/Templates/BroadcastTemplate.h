#pragma once

#include "Templates/RowTemplate.h"

// The "Broadcast" two-row scoreboard for tennis-style scores.
class BroadcastTemplate final : public RowTemplate {
public:
    BroadcastTemplate();
    // Sized for the board's own, larger layout so that it is never cut off.
    QSizeF canvasSize(qint64 numSets, const MatchConfig& config) const override;
};
