#pragma once

// The rules by which the editor and the export agree on a source's timeline: which frame is
// on screen at a time (FrameTime), and which score is in force. The editor's picture, the
// export's frames and the score in force all ask these, so that the frame the editor shows
// at its playhead is the frame the export draws a marker placed there on.
namespace MediaTime {

// Two times this close are the same instant: far below a frame, far above what converting
// ticks to seconds and back, or storing a time, leaves (66.30000000000001 for 66.3).
constexpr double kSameInstant = 0.001;
// What working out a time leaves of it, far below any tick: a Matroska file's 959 ticks of
// 1/1000 s are 0.9590000000000001 s, and 0.958 + kSameInstant is 0.959. Two times exactly
// kSameInstant apart are the same instant however they were rounded.
constexpr double kTimeNoise = 1e-9;

// The latest start of something that has begun by `time`.
constexpr double latestBegunBy(double time)
{
    return time + kSameInstant + kTimeNoise;
}

// Whether a frame that starts at `start` has begun by `time`: the frame on screen at a time
// is the last one that has.
constexpr bool begunBy(double start, double time)
{
    return start <= latestBegunBy(time);
}

// The last moment at which a frame shown from `start` until `end` is still on screen, with
// room to spare: where the playhead stops at the picture's end, so that a marker placed
// there is on that frame.
constexpr double lastMoment(double start, double end)
{
    const double last = end - 2 * kSameInstant;
    return last > start ? last : start;
}

} // namespace MediaTime
