#pragma once

#include "Templates/RowTemplate.h"

// The "Classic" scoreboard for pickleball scores.
class PickleballClassicTemplate final : public RowTemplate {
public:
    PickleballClassicTemplate();
};
