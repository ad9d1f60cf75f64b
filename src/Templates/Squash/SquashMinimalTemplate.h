#pragma once

#include "Templates/RowTemplate.h"

// The "Minimal" scoreboard for squash scores.
class SquashMinimalTemplate final : public RowTemplate {
public:
    SquashMinimalTemplate();
};
