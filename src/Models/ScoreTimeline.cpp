/*
 * Keeps the markers' scores and a stably sorted list of start times that point into them, so each
 * query is a binary search. Both queries find where the entries in force end, then let
 * latestBefore step back to the first entry with the latest start time.
 */
#include "Models/ScoreTimeline.h"

#include "Models/ScoringEngine.h"

#include <algorithm>
#include <cmath>

ScoreTimeline::ScoreTimeline(const std::vector<Marker>& markers)
{
    m_scores.reserve(markers.size());
    m_entries.reserve(markers.size());
    for (const Marker& m : markers) {
        // A marker whose start time is not a number is never in force.
        if (std::isnan(m.startTime))
            continue;
        m_entries.push_back({ m.startTime, m_scores.size() });
        m_scores.push_back(m.score);
    }
    std::stable_sort(
        m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.startTime < b.startTime; });
}

const SportScoreState* ScoreTimeline::scoreAt(double time) const
{
    if (std::isnan(time))
        return nullptr;
    const auto byTime = [](double t, const Entry& e) { return t < e.startTime; };
    return latestBefore(
        std::upper_bound(m_entries.begin(), m_entries.end(), ScoringEngine::latestStartInForce(time), byTime));
}

const SportScoreState* ScoreTimeline::scoreOn(const FrameTime& frame) const
{
    // Entries on the frame form a prefix of the sorted list, as partition_point requires.
    return latestBefore(std::partition_point(m_entries.begin(), m_entries.end(),
        [&](const Entry& e) { return ScoringEngine::inForceOn(frame, e.startTime); }));
}

const SportScoreState* ScoreTimeline::latestBefore(std::vector<Entry>::const_iterator after) const
{
    if (after == m_entries.begin())
        return nullptr;
    // The latest start time at or before `time`; the first entry with it wins.
    const double latest = std::prev(after)->startTime;
    // Entries 2.0:A, 5.0:B, 5.0:C asked at 6.0: the end is past C, the latest time is 5.0, and
    // this lands on B.
    auto first
        = std::lower_bound(m_entries.begin(), after, latest, [](const Entry& e, double t) { return e.startTime < t; });
    return &m_scores[first->score];
}
