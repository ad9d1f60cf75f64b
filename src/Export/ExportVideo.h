#pragma once

#include "Export/ExportSpan.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/StreamClock.h"

#include <memory>
#include <optional>

class MediaDecoder;
class MediaInput;

// The video of one export: the source's video stream decoded, cut to the span, each frame
// given the time on the source's timeline whose score it carries and its time in the output,
// on the thread that reads the input.
//
// A frame shows until the next one starts: the frame on screen at the span's start begins the
// output at 0, and a frame is known to lie in the span only once the next one is decoded.
// It carries the score in force at the last moment it is on screen, as the editor shows it
// wherever its playhead stands while that frame is shown: a marker placed there, at the
// frame's start as playback leaves it or inside the frame as a seek does, changes the board
// on that very frame. Output times keep the source's spacing from the span's start, in a time
// base fine enough to hold it where the span starts between two ticks of the source's.
class ExportVideo {
public:
    struct Frame {
        FramePtr frame;
        // Seconds on the source's timeline: where the score it carries is read (see above).
        double time = 0;
        int64_t outputPts = 0; // in outputTimeBase(), the span starting at 0
    };
    // The video stream `streamIndex` of `input`. Throws MediaError when it cannot be decoded.
    ExportVideo(const MediaInput& input, int streamIndex, const ExportSpan& span);
    ~ExportVideo();

    int streamIndex() const { return m_streamIndex; }
    AVRational outputTimeBase() const { return m_outputTimeBase; }
    // The decoder, for a look at where reading starts before the export reads.
    MediaDecoder& decoder() { return *m_decoder; }

    // Sends a packet of the video stream to the decoder; the first one past the span's end
    // ends the video instead. Take the frames it gives with next(). Throws MediaError.
    void read(const AVPacket* packet);
    // Ends the video at the input's end.
    void finish();
    // Whether the video has passed the span's end or the input's.
    bool done() const { return m_done; }
    // The next frame of the span, in showing order; none until more is read.
    std::optional<Frame> next();

private:
    std::optional<Frame> take(FramePtr frame);
    // The held frame, now known to show until `end`.
    std::optional<Frame> release(double end);
    int64_t presentationPts(const AVFrame* frame);

    int m_streamIndex;
    StreamClock m_clock;
    ExportSpan m_span;
    std::unique_ptr<MediaDecoder> m_decoder;
    AVRational m_outputTimeBase {};
    int64_t m_outputScale = 1; // output ticks per source tick
    int64_t m_outputOrigin = 0; // the span's start in output ticks
    // The last frame, until the next one tells where it ends; its time is where it starts
    // showing until then.
    std::optional<Frame> m_held;
    int64_t m_lastPts = AV_NOPTS_VALUE;
    bool m_done = false;
};
