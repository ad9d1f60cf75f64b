#pragma once

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/StreamClock.h"

#include <optional>

// When the decoded frames of one video stream start and end, by one rule for the player's
// frame lookup and the export: a frame starts at its own time (libav's best effort), else
// where the frame before it ended, else at the timeline's start; it lasts its own duration
// (its packet's), else the stream's nominal frame time. In the stream's ticks. (Sound is
// placed to the sample by AudioPlacer.)
class FrameClock {
public:
    // `nominalTicks`: a frame's time at the stream's nominal rate; 0 when it has none.
    FrameClock(const StreamClock& clock, int64_t nominalTicks);

    const StreamClock& clock() const { return m_clock; }

    // Where `frame` starts; the next frame without a time of its own follows on from its end.
    int64_t start(const AVFrame* frame);
    // Where a frame that starts at `start` and lasts `duration` ticks (0 or less: not known)
    // ends.
    int64_t end(int64_t start, int64_t duration) const;

private:
    StreamClock m_clock;
    int64_t m_nominalTicks;
    std::optional<int64_t> m_nextStart;
};
