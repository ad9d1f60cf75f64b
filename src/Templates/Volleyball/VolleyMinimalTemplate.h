#pragma once

#include "Templates/RowTemplate.h"

// The "Minimal" scoreboard for volleyball scores.
class VolleyMinimalTemplate final : public RowTemplate {
public:
    VolleyMinimalTemplate();
};
