#pragma once

#include "Templates/RowTemplate.h"

// The "Neon" scoreboard for badminton scores.
class BadmintonNeonTemplate final : public RowTemplate {
public:
    BadmintonNeonTemplate();
};
