#pragma once

#include "Templates/RowTemplate.h"

// The "Minimal" scoreboard for pickleball scores.
class PickleballMinimalTemplate final : public RowTemplate {
public:
    PickleballMinimalTemplate();
};
