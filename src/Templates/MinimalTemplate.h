#pragma once

#include "Templates/RowTemplate.h"

// The "Minimal" two-row scoreboard for tennis-style scores.
class MinimalTemplate final : public RowTemplate {
public:
    MinimalTemplate();
};
