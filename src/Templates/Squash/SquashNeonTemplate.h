#pragma once

#include "Templates/RowTemplate.h"

// The "Neon" scoreboard for squash scores.
class SquashNeonTemplate final : public RowTemplate {
public:
    SquashNeonTemplate();
};
