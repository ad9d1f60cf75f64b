#pragma once

#include "Templates/RowTemplate.h"

// The "Retro" two-row scoreboard for tennis-style scores.
class RetroTemplate final : public RowTemplate {
public:
    RetroTemplate();
};
