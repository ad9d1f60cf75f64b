#pragma once

#include "Templates/RowTemplate.h"

// The "Gymnasium" scoreboard for badminton scores.
class BadmintonGymTemplate final : public RowTemplate {
public:
    BadmintonGymTemplate();
};
