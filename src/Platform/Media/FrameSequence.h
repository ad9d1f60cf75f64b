#pragma once

#include "Platform/Media/FrameClock.h"
#include "Platform/Media/FrameTime.h"
#include "Platform/Media/LibavPtr.h"

#include <optional>

// The decoded frames of one video stream in showing order, each placed on the timeline: it
// starts where FrameClock says, and shows until the next frame starts (the last one until
// FrameClock::lastEnd). A frame that starts no later than the one before (a damaged packet's)
// is left out. The export and the editor's paused picture both take their frames from it.
class FrameSequence {
public:
    struct Frame {
        FramePtr frame;
        FrameTime time;
        int64_t startTicks = 0; // the start in the stream's time base
    };

    explicit FrameSequence(const FrameClock& clock);

    const StreamClock& clock() const { return m_clock.clock(); }

    // Takes the next decoded frame; gives the one before it, now that its end is known.
    std::optional<Frame> add(FramePtr frame);
    // After the last decoded frame: gives the frame held, ending where the stream's last frame
    // ends (FrameClock::lastEnd).
    std::optional<Frame> finish();

private:
    FrameClock m_clock;
    std::optional<Frame> m_held; // its end: its own, until the next frame tells
};
