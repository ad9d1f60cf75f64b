#pragma once

#include "Export/ExportError.h"
#include "Export/ExportSpan.h"
#include "Platform/Media/FrameSequence.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/VideoDecoder.h"

#include <QString>

#include <memory>
#include <optional>

class SourceTimeline;

// The video of one export: the source's video stream decoded, cut to the span, each frame
// given its time in the output and its time on the source's timeline, on the thread that
// reads the input.
//
// Frames come from VideoDecoder: each shows until the next one starts, the last one until
// its own end. The frames of the span are those not ended by its start (FrameTime::endedBy)
// and begun before its end: the frame on screen at the span's start begins the output at 0,
// and it is the frame the editor shows at that time. Output times keep the source's spacing
// from the span's start, in a time base fine enough to hold it where the span starts between
// two ticks of the source's.
class ExportVideo {
public:
    struct Frame {
        FramePtr frame; // its pts: its time in outputTimeBase(), the span starting at 0
        // On the source's timeline, its end within the span: it carries the score of every
        // marker it has not ended by (FrameTime::endedBy), as the editor shows it there.
        FrameTime time;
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
    // until more is read. Throws ExportError, naming the decoder's words, where the video has
    // ended without one frame decoded from the packets the decoder refused.
    std::optional<Frame> next();

    // The failure of a video of which not one picture decodes: the decoder's words for the
    // packets it refused (`refusal`, empty where it refused none); `file` for the detail.
    static ExportError undecodable(const QString& file, const QString& refusal);

private:
    std::optional<Frame> cut(FrameSequence::Frame frame) const;

    QString m_file; // for messages
    int m_streamIndex;
    VideoDecoder m_video;
    ExportSpan m_span;
    AVRational m_outputTimeBase {};
    int64_t m_outputScale = 1; // output ticks per source tick
    int64_t m_outputOrigin = 0; // the span's start in output ticks
    bool m_done = false;
    bool m_decoded = false; // a frame came out of the decoder
};
