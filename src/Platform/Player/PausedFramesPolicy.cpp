/*
 * Decides, from times the caller supplies, whether a newer request stops work on an older one, and
 * when frames may be read ahead while playing; no state is kept between calls.
 */
#include "Platform/Player/PausedFramesPolicy.h"

#include "Platform/Player/PictureSource.h"

#include <algorithm>

PausedFramesPolicy::Verdict PausedFramesPolicy::supersedes(
    const Request& serving, const Request& newer, Duration served)
{
    if (newer.kind == Request::Kind::locate || serving.kind == Request::Kind::locate)
        return Verdict::stops;
    // Only a later time counts: one a moment earlier than the request being served never goes on.
    if (newer.seconds >= serving.seconds && newer.seconds - serving.seconds <= PictureSource::kReach)
        return Verdict::goesOn;
    if (!serving.inARun)
        return Verdict::stops;
    return served >= kHold ? Verdict::holdRanOut : Verdict::goesOn;
}

bool PausedFramesPolicy::readsAhead(bool playing, bool readAheadOnce)
{
    return !playing || !readAheadOnce;
}

PausedFramesPolicy::TimePoint PausedFramesPolicy::readAheadDue(
    TimePoint playingSince, const std::optional<Reading>& last)
{
    const TimePoint started = playingSince + kPlayStart;
    if (!last)
        return started;
    // For example, a frame read in 20 ms that ended at t makes the next one due at t + 40 ms,
    // unless kPlayStart has not yet passed since playing began.
    return std::max(started, last->end + kPlayingRest * (last->end - last->start));
}
