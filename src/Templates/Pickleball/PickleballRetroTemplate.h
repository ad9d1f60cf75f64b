#pragma once

#include "Templates/RowTemplate.h"

// The "Retro" scoreboard for pickleball scores.
class PickleballRetroTemplate final : public RowTemplate {
public:
    PickleballRetroTemplate();
};
