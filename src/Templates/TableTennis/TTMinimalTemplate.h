#pragma once

#include "Templates/RowTemplate.h"

// The "Minimal" scoreboard for table tennis scores.
class TTMinimalTemplate final : public RowTemplate {
public:
    TTMinimalTemplate();
};
