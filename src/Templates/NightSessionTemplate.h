#pragma once

#include "Templates/RowTemplate.h"

// The "Night Session" two-row scoreboard for tennis-style scores.
class NightSessionTemplate final : public RowTemplate {
public:
    NightSessionTemplate();
};
