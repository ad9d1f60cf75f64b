#pragma once

#include "Templates/RowTemplate.h"

// The "Arena" scoreboard for volleyball scores.
class VolleyArenaTemplate final : public RowTemplate {
public:
    VolleyArenaTemplate();
};
