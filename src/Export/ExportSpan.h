#pragma once

#include "Platform/Media/MediaTime.h"

// The part of the source an export writes, in seconds on the source timeline. Video frames
// and audio packets are cut by this one rule, so that both media start and end together.
struct ExportSpan {
    double start = 0;
    double end = 0;

    // Whether something that starts at `time` lies wholly after the span: once a stream's
    // packets (decoded in time order) get there, reading that stream can stop. A frame begun
    // by the span's end is not on screen in it.
    bool endsBefore(double time) const { return MediaTime::begunBy(end, time); }
};
