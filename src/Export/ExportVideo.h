#pragma once

#include "Export/ExportSpan.h"
#include "Platform/Media/FrameClock.h"
#include "Platform/Media/LibavPtr.h"

#include <memory>
#include <optional>

class MediaDecoder;
class SourceTimeline;

// The video of one export: the source's video stream decoded, cut to the span, each frame
// given its time in the output and the moment on the source's timeline whose score it
// carries, on the thread that reads the input.
//
// A frame shows until the next one starts, the last one until its own end (FrameClock): the
// frame on screen at the span's start begins the output at 0, and a frame is known to lie in
// the span only once the next one is decoded. It carries the score in force at its last
// moment on screen (MediaTime::lastMoment), as the editor shows it wherever its playhead
// stands while that frame is shown. Output times keep the source's spacing from the span's
// start, in a time base fine enough to hold it where the span starts between two ticks of
// the source's.
class ExportVideo {
public:
    struct Frame {
        FramePtr frame; // its pts: its time in outputTimeBase(), the span starting at 0
        double time = 0; // seconds on the source's timeline: where the score it carries is read
    };
    // The video stream `streamIndex` of the timeline's source. Throws MediaError when it
    // cannot be decoded.
    ExportVideo(const SourceTimeline& timeline, int streamIndex, const ExportSpan& span);
    ~ExportVideo();

    int streamIndex() const { return m_streamIndex; }
    // The time base of the output's frames, for the encoder.
    AVRational outputTimeBase() const { return m_outputTimeBase; }

    // Sends a packet of the video stream to the decoder; the first one past the span's end
    // ends the video instead. Take the frames it gives with next(). Throws MediaError.
    void read(const AVPacket* packet);
    // Ends the video at the input's end.
    void finish();
    // Whether the video has passed the span's end or the input's.
    bool done() const { return m_done; }
    // The next frame of the span, in showing order, each later than the one before; none
    // until more is read.
    std::optional<Frame> next();

private:
    struct Held {
        Frame frame; // its time: where it starts showing in the span
        double end = 0; // its own end
    };
    std::optional<Frame> take(FramePtr frame);
    // The held frame, now known to show until `end`.
    std::optional<Frame> release(double end);

    int m_streamIndex;
    FrameClock m_clock;
    ExportSpan m_span;
    std::unique_ptr<MediaDecoder> m_decoder;
    AVRational m_outputTimeBase {};
    int64_t m_outputScale = 1; // output ticks per source tick
    int64_t m_outputOrigin = 0; // the span's start in output ticks
    // The last frame, until the next one tells where it ends.
    std::optional<Held> m_held;
    std::optional<int64_t> m_lastStart; // of the last frame decoded, in the source's ticks
    bool m_done = false;
};
