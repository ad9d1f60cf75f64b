#pragma once

#include "Models/Types.h"
#include "Platform/Media/FrameTime.h"

#include <vector>

// The score in force at any time of a fixed marker list, answered in O(log n): the
// export asks once per frame. Gives exactly what ScoringEngine::resolveScoreAtTime and
// resolveScoreOnFrame give for the same list, ties included.
class ScoreTimeline {
public:
    explicit ScoreTimeline(const std::vector<Marker>& markers);

    // The score in force, or nullptr when no marker has begun by `time`. The pointer stays
    // valid as long as the timeline.
    const SportScoreState* scoreAt(double time) const;
    // The score a video frame carries: that of the latest marker on it
    // (ScoringEngine::inForceOn), a marker after the playhead within the frame included. The
    // editor shows it over the frame while paused on it (AppState::liveScore); while playing
    // it shows the score in force at the playhead. Null when there is none.
    const SportScoreState* scoreOn(const FrameTime& frame) const;

private:
    struct Entry {
        double startTime;
        size_t score; // index into m_scores
    };
    std::vector<SportScoreState> m_scores;
    // Stably sorted by start time, so among equal times the earliest in the list comes first.
    std::vector<Entry> m_entries;

    // The score of the latest entry before `after` (the first entry with its time); null for
    // the first.
    const SportScoreState* latestBefore(std::vector<Entry>::const_iterator after) const;
};
