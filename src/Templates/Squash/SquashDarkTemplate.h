#pragma once

#include "Templates/RowTemplate.h"

// The "Dark" scoreboard for squash scores.
class SquashDarkTemplate final : public RowTemplate {
public:
    SquashDarkTemplate();
};
