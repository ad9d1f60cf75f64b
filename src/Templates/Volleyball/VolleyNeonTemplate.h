#pragma once

#include "Templates/RowTemplate.h"

// The "Neon" scoreboard for volleyball scores.
class VolleyNeonTemplate final : public RowTemplate {
public:
    VolleyNeonTemplate();
};
