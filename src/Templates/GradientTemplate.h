#pragma once

#include "Templates/RowTemplate.h"

// The "Gradient" two-row scoreboard for tennis-style scores.
class GradientTemplate final : public RowTemplate {
public:
    GradientTemplate();
};
