#pragma once

#include "Platform/Media/LibavPtr.h"

#include <deque>
#include <limits>
#include <optional>

// Places one stream's decoded audio on a span of the source's timeline by its timestamps:
// what comes out is one unbroken run of samples from the span's start, each sample where its
// frame's timestamp puts it, to the sample. A gap between frames is filled with silence, an
// overlap is dropped from the later frame, and sound before the span's start or after its end
// is cut off; a stream that begins late starts with silence.
//
// A timestamp only tells within some slack where a frame starts (see Stamp). Frames whose
// stamps agree with each following on from the one before form a run, placed back to back
// however their stamps wobble, so that a clean recording passes untouched; a frame whose stamp
// cannot follow on starts a new run. A frame without a timestamp follows on from the one before;
// at the start of a run (the first frames after a seek) it waits for the first timed frame,
// which places it right before itself.
class AudioPlacer {
public:
    // Where a frame's first sample lies on the source's timeline, in seconds, as its timestamp
    // tells: at `time`, give or take `slack` (the time base's rounding), or up to `lateBy` before
    // it where the timestamp belongs to a sample inside the frame.
    struct Stamp {
        double time = 0;
        double slack = 0;
        double lateBy = 0;
    };

    // A run whose stamps may be late is held back until they pin its start to within kPinned
    // (one of its packets began with a frame, so its stamp was exact, and another ended just
    // before one, so its stamp was late by nearly the whole packet), or for kSettle at most, and
    // then placed at the earliest start its stamps give. DVD LPCM's stamps belong to the first
    // frame that starts inside each packet; as ffmpeg writes 16-bit LPCM, in frames of about
    // 2,000 bytes and packets of a few bytes more or less, how late they are drifts by a sample
    // or less a packet and comes round in 6 s (stereo), 12 s (mono), 13 s (7.1) or 24 s (5.1).
    static constexpr double kSettle = 25;
    static constexpr double kPinned = 0.25e-3;
    // How long frames without a timestamp at the start of a run wait for a timed one before
    // they follow on from the sound so far.
    static constexpr double kAwaitTime = 1.5;

    // For the span from `start` to `end`, in seconds on the source's timeline.
    AudioPlacer(double start, double end);

    // A decoded frame (the placer takes a reference) and its stamp; none for a frame without a
    // timestamp. Frames may change format from one to the next. Throws MediaError.
    void push(const AVFrame* frame, const std::optional<Stamp>& stamp);
    // A frame was lost (its packet could not be decoded): frames without a timestamp after it
    // no longer follow on from the one before, and wait for the next timed frame instead.
    void lose();
    // Ends the input: what is held back is placed.
    void finish();
    // Whether frames are held back, waiting for stamps that tell where they lie.
    bool holding() const { return !m_held.empty(); }
    // The next placed frame into `frame`, in the format of the sound it holds, its pts in 1/its
    // sample rate from the span's start; false when none is ready.
    bool pull(AVFrame* frame);

private:
    // Sound waiting to come out: `silence` samples, then samples [skip, skip + keep) of `frame`
    // (none without a frame), its format giving the silence's.
    struct Piece {
        FramePtr frame;
        int64_t silence = 0;
        int skip = 0;
        int keep = 0;
        int64_t pts = 0; // of the silence's first sample, or the kept samples' without silence
    };

    bool fits(const AVFrame* frame, const Stamp& stamp) const;
    void startRun();
    void place();
    // Queues `frame` after the sound so far, cut to the span, with the gap before it or less the
    // overlap that placing its run left.
    void queue(FramePtr frame);

    double m_start;
    double m_end;
    double m_placedEnd; // where the sound queued so far ends
    double m_gap = 0; // silence before the next frame
    double m_overlap = 0; // sound still to drop

    // The run: where its first sample can lie, where its stamps put it, its length so far, and
    // its frames not yet placed.
    double m_earliest = -std::numeric_limits<double>::infinity();
    double m_latest = std::numeric_limits<double>::infinity();
    std::optional<double> m_stamped;
    bool m_lateStamps = false;
    double m_runLength = 0;
    bool m_placed = false;
    std::deque<FramePtr> m_held;

    std::deque<Piece> m_ready;
};
