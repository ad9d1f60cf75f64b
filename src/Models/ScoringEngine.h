#pragma once

#include "Models/Types.h"
#include "Platform/Media/FrameTime.h"
#include "Platform/Media/MediaTime.h"

#include <optional>
#include <vector>

// The rules every screen and the export agree on. Pure functions of their arguments.
namespace ScoringEngine {

// The latest start time of a marker in force at `time`: one that starts the same instant
// (MediaTime::kSameInstant) has begun, so that a marker stored a hair after a frame's start
// (66.30000000000001 for 66.3) belongs to that frame.
constexpr double latestStartInForce(double time)
{
    return MediaTime::latestBegunBy(time);
}

// The score of the latest marker whose start time is at or before `time` (within the
// tolerance above); among markers with that same start time, the one earliest in the list.
// None when no marker has begun (an empty list, a time before every marker, or a time that
// is not a number). The list need not be sorted.
std::optional<SportScoreState> resolveScoreAtTime(const std::vector<Marker>& markers, double time);

// Whether a marker that starts at `start` is on a video frame: the frame has not ended by
// then (FrameTime::endedBy), so that a marker anywhere within the frame is on it, also one
// after the time the playhead stands at there, but not one at the same instant as the next
// frame's start.
inline bool inForceOn(const FrameTime& frame, double start)
{
    return !frame.endedBy(start);
}

// The score a video frame carries, the board the export draws on it: that of the latest
// marker on it (inForceOn); among markers with that same start time, the one earliest in
// the list. None when no marker is on it; a start time that is not a number never is.
std::optional<SportScoreState> resolveScoreOnFrame(const std::vector<Marker>& markers, const FrameTime& frame);

// One 0-0 set without tie-break per set of the match, the game at zero and team 1 serving,
// of the score kind of the match's sport.
SportScoreState getInitialScore(const MatchConfig& config);

} // namespace ScoringEngine
