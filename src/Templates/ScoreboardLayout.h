#pragma once

#include "Models/Types.h"

// Geometry of the two-row scoreboard, in points. The name cell grows with the longer of
// the two names lines, counted in user-perceived characters.
struct ScoreboardLayout {
    double rowH = 0;
    double setW = 0;
    double gameW = 0;
    double nameW = 0;

    ScoreboardLayout(double rowH, double setW, double gameW, const MatchConfig& config);

    double totalW(qint64 numSets) const { return nameW + double(numSets) * setW + gameW; }
    // Two rows and the one-point line between them.
    double totalH() const { return 2 * rowH + 1; }
    // The width for three sets.
    double totalW() const { return totalW(3); }

    bool operator==(const ScoreboardLayout&) const = default;
};
