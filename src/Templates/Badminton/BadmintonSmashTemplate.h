#pragma once

#include "Templates/RowTemplate.h"

// The "Smash" scoreboard for badminton scores.
class BadmintonSmashTemplate final : public RowTemplate {
public:
    BadmintonSmashTemplate();
};
