#pragma once

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/StreamClock.h"

#include <optional>

// When the decoded frames of one video stream start and end, by one rule for the player's
// frame lookup and the export: a frame starts at its own time (libav's best effort), else
// where the frame before it ended, else at the timeline's start; it lasts its own duration
// (its packet's), else the stream's nominal frame time. The stream's last frame lasts at
// least as long as the file says. In the stream's ticks. (Sound is placed to the sample by
// AudioPlacer.)
class FrameClock {
public:
    // `nominalTicks`: a frame's time at the stream's nominal rate; 0 when it has none.
    // `streamEnd`: where the file's header says the stream ends; none where it does not.
    FrameClock(const StreamClock& clock, int64_t nominalTicks, std::optional<int64_t> streamEnd = std::nullopt);

    const StreamClock& clock() const { return m_clock; }

    // Where `frame` starts; the next frame without a time of its own follows on from its end.
    int64_t start(const AVFrame* frame);
    // Where a frame that starts at `start` and lasts `duration` ticks (0 or less: not known)
    // ends.
    int64_t end(int64_t start, int64_t duration) const;
    // Where the stream's last frame ends: its own end, but where its duration is shorter than
    // a nominal frame, on to where the stream ends, a nominal frame at most. libav gives a
    // frame that the file times only by its table (an MP4's with B-frames) a duration of its
    // own guessing, one tick of a clock coarser than a millisecond: 1/600 s of a 1/120 s frame.
    int64_t lastEnd(int64_t start, int64_t duration) const;

private:
    StreamClock m_clock;
    int64_t m_nominalTicks;
    std::optional<int64_t> m_streamEnd;
    std::optional<int64_t> m_nextStart;
};
