#pragma once

// The part of the source an export writes, in seconds on the source timeline. Video frames
// and audio packets are cut by this one rule, so that both media start and end together.
struct ExportSpan {
    // Times this close count as equal: a frame that starts right at the end is left out.
    static constexpr double kEpsilon = 1e-6;

    double start = 0;
    double end = 0;

    // Whether something that starts at `time` lies wholly after the span: once a stream's
    // packets (decoded in time order) get there, reading that stream can stop.
    bool endsBefore(double time) const { return time >= end - kEpsilon; }
    // Whether the span has begun before `time`: a frame that shows until then shows in it.
    bool startsBefore(double time) const { return time > start + kEpsilon; }
    // Whether reading must begin somewhere before the source's start.
    bool trimmed() const { return start > kEpsilon; }
};
