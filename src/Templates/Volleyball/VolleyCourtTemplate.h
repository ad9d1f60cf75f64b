#pragma once

#include "Templates/RowTemplate.h"

// The "Court Side" scoreboard for volleyball scores.
class VolleyCourtTemplate final : public RowTemplate {
public:
    VolleyCourtTemplate();
};
