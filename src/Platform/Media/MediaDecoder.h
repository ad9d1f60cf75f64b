#pragma once

#include "Platform/Media/LibavPtr.h"

#include <QString>

#include <deque>

// The decoder of one stream, with libav's frame and slice threads: one per core, fewer for
// pictures so large that each thread's own would take gigabytes.
class MediaDecoder {
public:
    // Throws MediaError when the stream's codec has no decoder or the decoder cannot open.
    explicit MediaDecoder(const AVStream* stream);

    // Sends a packet (nullptr starts draining); with `skipUnreferenced`, a frame that no other
    // refers to is left undecoded. False when the decoder refused it (a damaged packet:
    // decoding goes on with the next one, as ffmpeg's does); throws std::bad_alloc without
    // memory. A packet sent while the decoder has frames to give first waits until receive()
    // has taken them.
    bool send(const AVPacket* packet, bool skipUnreferenced = false);
    // The next decoded frame into `frame`, frames that fail to decode passed over; false
    // when the decoder needs more input or is drained. Throws std::bad_alloc without memory.
    bool receive(AVFrame* frame);

    // Forgets every packet and frame in flight, as after a seek: decoding starts afresh.
    void flush();

    // libav's words for the decoder's latest refusal of a packet or frame; empty while there
    // was none.
    const QString& refusal() const { return m_refusal; }

    AVCodecContext* context() const { return m_context.get(); }

private:
    struct Waiting {
        PacketPtr packet;
        bool skipUnreferenced;
    };

    int sendNow(const AVPacket* packet, bool skipUnreferenced);
    bool feed();
    bool accepted(int rc);

    CodecContextPtr m_context;
    std::deque<Waiting> m_waiting; // sent while the decoder had frames to give
    QString m_refusal;
};
