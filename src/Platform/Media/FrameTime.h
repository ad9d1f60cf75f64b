#pragma once

#include "Platform/Media/MediaTime.h"

// When a video frame is on screen, in seconds on the program's timeline: from its start
// until the next frame's (the last frame: until FrameClock::lastEnd).
struct FrameTime {
    double start = 0;
    double end = 0;

    // Whether the next frame has begun by `time` (MediaTime::begunBy), so that this one is no
    // longer on screen then. The frame on screen at a time is the first one not ended by
    // then; a marker at a time is on every frame not ended by then. The editor's picture and
    // the export's board both ask this, so no edge can set them apart.
    bool endedBy(double time) const { return MediaTime::begunBy(end, time); }
    // Whether it is on screen at `time`: it has begun by then and not ended.
    bool onScreenAt(double time) const { return MediaTime::begunBy(start, time) && !endedBy(time); }

    bool operator==(const FrameTime&) const = default;
};
