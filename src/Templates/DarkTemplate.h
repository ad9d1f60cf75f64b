#pragma once

#include "Templates/RowTemplate.h"

// The "Dark Pro" two-row scoreboard for tennis-style scores.
class DarkTemplate final : public RowTemplate {
public:
    DarkTemplate();
};
