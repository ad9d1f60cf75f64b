#include "Models/ScoringEngine.h"

#include <algorithm>
#include <cmath>

namespace ScoringEngine {

namespace {

// One pass gives what filtering and a stable latest-first sort would: the score of the first
// marker among those with the greatest start time that `inForce` admits. A start time that is
// not a number is never admitted.
template <typename InForce>
std::optional<SportScoreState> latestInForce(const std::vector<Marker>& markers, InForce inForce)
{
    const Marker* best = nullptr;
    for (const Marker& m : markers) {
        if (std::isnan(m.startTime) || !inForce(m.startTime))
            continue;
        if (!best || m.startTime > best->startTime)
            best = &m;
    }
    if (!best)
        return std::nullopt;
    return best->score;
}

} // namespace

std::optional<SportScoreState> resolveScoreAtTime(const std::vector<Marker>& markers, double time)
{
    // Comparisons with NaN are false: a time that is not a number keeps nothing.
    const double latest = latestStartInForce(time);
    return latestInForce(markers, [latest](double start) { return start <= latest; });
}

std::optional<SportScoreState> resolveScoreOnFrame(const std::vector<Marker>& markers, const FrameTime& frame)
{
    return latestInForce(markers, [&frame](double start) { return inForceOn(frame, start); });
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
