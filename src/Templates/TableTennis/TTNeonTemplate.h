#pragma once

#include "Templates/RowTemplate.h"

// The "Neon" scoreboard for table tennis scores.
class TTNeonTemplate final : public RowTemplate {
public:
    TTNeonTemplate();
};
