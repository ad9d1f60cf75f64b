#pragma once

#include "Templates/RowTemplate.h"

// The "Neon" scoreboard for pickleball scores.
class PickleballNeonTemplate final : public RowTemplate {
public:
    PickleballNeonTemplate();
};
