#pragma once

#include "Templates/RowTemplate.h"

// The "Wimbledon" two-row scoreboard for tennis-style scores.
class WimbledonTemplate final : public RowTemplate {
public:
    WimbledonTemplate();
};
