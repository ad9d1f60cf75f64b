#pragma once

#include "Platform/Media/LibavPtr.h"

// The decoder of one stream, with libav's frame and slice threads: one per core, fewer for
// pictures so large that each thread's own would take gigabytes.
class MediaDecoder {
public:
    // Throws MediaError when the stream's codec has no decoder or the decoder cannot open.
    explicit MediaDecoder(const AVStream* stream);

    // Sends a packet (nullptr starts draining). False when the packet could not be decoded
    // (a damaged packet: the caller skips it); throws std::bad_alloc without memory.
    bool send(const AVPacket* packet);
    // The next decoded frame into `frame`, frames that fail to decode passed over; false
    // when the decoder needs more input or is drained. Throws std::bad_alloc without memory.
    bool receive(AVFrame* frame);

    // Whether the packets sent from now on that no other frame refers to are left undecoded.
    void skipUnreferenced(bool skip) { m_context->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT; }

    // Forgets every packet and frame in flight, as after a seek: decoding starts afresh.
    void flush() { avcodec_flush_buffers(m_context.get()); }

    AVCodecContext* context() const { return m_context.get(); }

private:
    CodecContextPtr m_context;
};
