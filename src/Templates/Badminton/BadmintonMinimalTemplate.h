#pragma once

#include "Templates/RowTemplate.h"

// The "Minimal" scoreboard for badminton scores.
class BadmintonMinimalTemplate final : public RowTemplate {
public:
    BadmintonMinimalTemplate();
};
