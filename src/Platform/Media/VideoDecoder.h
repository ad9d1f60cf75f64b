#pragma once

#include "Platform/Media/FrameSequence.h"
#include "Platform/Media/LibavPtr.h"

#include <QString>

#include <optional>

class MediaDecoder;
class SourceTimeline;

// One video stream decoded into frames placed on the timeline (MediaDecoder, then
// FrameSequence). The export and the editor's paused picture both decode through it, so that
// a frame has the same times in both.
class VideoDecoder {
public:
    // The video stream `streamIndex` of the timeline's source. Throws MediaError when it
    // cannot be decoded.
    VideoDecoder(const SourceTimeline& timeline, int streamIndex);
    ~VideoDecoder();

    const StreamClock& clock() const { return m_frames.clock(); }

    // Sends the stream's next packet; null after its last one. With `skipUnreferenced`, a
    // frame that no other refers to is left undecoded. False for a damaged packet, which is
    // passed over. Throws std::bad_alloc without memory.
    bool send(const AVPacket* packet, bool skipUnreferenced = false);
    // The next frame in showing order; none until more is sent. After the last packet, the
    // last frame too.
    std::optional<FrameSequence::Frame> next();
    // Forgets every packet and frame, as after a seek.
    void restart();
    // libav's words for the decoder's latest refusal of a packet; empty while there was none.
    const QString& refusal() const;

private:
    std::unique_ptr<MediaDecoder> m_decoder;
    FrameClock m_clock; // as at the start
    FrameSequence m_frames;
    bool m_ended = false; // the last packet is sent
};
