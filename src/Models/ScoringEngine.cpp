#include "Models/ScoringEngine.h"

#include <algorithm>

namespace ScoringEngine {

std::optional<SportScoreState> resolveScoreAtTime(const std::vector<Marker>& markers, double time)
{
    // One pass gives what filtering and a stable latest-first sort would: the first marker
    // among those with the greatest start time not after `time`. Comparisons with NaN are
    // false, so such markers and times keep nothing.
    const double latest = latestStartInForce(time);
    const Marker* best = nullptr;
    for (const Marker& m : markers) {
        if (!(m.startTime <= latest))
            continue;
        if (!best || m.startTime > best->startTime)
            best = &m;
    }
    if (!best)
        return std::nullopt;
    return best->score;
}

SportScoreState getInitialScore(const MatchConfig& config)
{
    const qint64 count = std::clamp<qint64>(config.numberOfSets, 0, kMaxSets);
    std::vector<SetScore> sets(size_t(count), SetScore {});
    if (usesTennisScoring(config.sport))
        return ScoreState { std::move(sets), GameScore {}, 1 };
    return PointScoreState { std::move(sets), PointGameScore {}, 1 };
}

} // namespace ScoringEngine
