#pragma once

// The rules by which the editor and the export agree on a source's timeline: which frame is
// on screen at a time, and which score a frame carries. The player's seek, the export's
// frames and the score in force all ask these, so that the frame the editor shows at its
// playhead is the frame the export draws a marker placed there on.
namespace MediaTime {

// Two times this close are the same instant: far below a frame, far above what converting
// ticks to seconds and back, or storing a time, leaves (66.30000000000001 for 66.3).
constexpr double kSameInstant = 0.001;

// Whether a frame that starts at `start` has begun by `time`: the frame on screen at a time
// is the last one that has.
constexpr bool begunBy(double start, double time)
{
    return start <= time + kSameInstant;
}

// The moment whose score a frame shown from `start` until `end` carries: its last one. A
// marker placed anywhere the frame is on screen (its start, where play leaves the playhead,
// or inside it, where a seek does) changes the board on that very frame, and a marker that
// has begun by the next frame's start (begunBy) belongs to the next one.
constexpr double lastMoment(double start, double end)
{
    const double last = end - 2 * kSameInstant;
    return last > start ? last : start;
}

} // namespace MediaTime
