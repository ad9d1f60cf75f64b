#pragma once

#include "Templates/RowTemplate.h"

// The "Classic" scoreboard for table tennis scores.
class TTClassicTemplate final : public RowTemplate {
public:
    TTClassicTemplate();
};
