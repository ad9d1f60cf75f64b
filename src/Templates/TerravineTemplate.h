#pragma once

#include "Templates/RowTemplate.h"

// The "Terra Vine" two-row scoreboard for tennis-style scores.
class TerravineTemplate final : public RowTemplate {
public:
    TerravineTemplate();
};
