#pragma once

#include "Templates/RowTemplate.h"

// The "Retro" scoreboard for table tennis scores.
class TTRetroTemplate final : public RowTemplate {
public:
    TTRetroTemplate();
};
