#pragma once

#include "Templates/RowTemplate.h"

// The "Classic" two-row scoreboard for tennis-style scores.
class ClassicTemplate final : public RowTemplate {
public:
    ClassicTemplate();
};
