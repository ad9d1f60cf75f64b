#pragma once

#include "Templates/RowTemplate.h"

// The "Court" scoreboard for squash scores.
class SquashCourtTemplate final : public RowTemplate {
public:
    SquashCourtTemplate();
};
