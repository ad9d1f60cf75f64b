#include "Platform/Media/MediaDecoder.h"

#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Each frame thread holds a picture of its own while it decodes: huge pictures get fewer
// threads, so that what the threads hold stays near this.
constexpr int64_t kThreadPicturesBytes = 1 << 30;

// How many frames in a row may fail to decode before the decoder is taken to have nothing
// more: as many as its threads hold, and then some.
constexpr int kFailuresInARow = 256;

// One thread per core (0), or fewer for pictures so large that as many would not fit.
int threadCount(const AVCodecParameters* codec)
{
    if (codec->codec_type != AVMEDIA_TYPE_VIDEO)
        return 0;
    const int64_t picture = av_image_get_buffer_size(AVPixelFormat(codec->format), codec->width, codec->height, 1);
    if (picture <= 0)
        return 0;
    const int64_t fitting = std::max<int64_t>(1, kThreadPicturesBytes / picture);
    // libav's own count: a thread per core and one more.
    return fitting > av_cpu_count() ? 0 : int(fitting);
}

} // namespace

MediaDecoder::MediaDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        throw MediaError(MediaError::Kind::cannotRead, QStringLiteral("No decoder for the stream's codec."));
    m_context.reset(avcodec_alloc_context3(codec));
    if (!m_context)
        throw std::bad_alloc();
    int rc = avcodec_parameters_to_context(m_context.get(), stream->codecpar);
    MediaError::check(rc);
    m_context->pkt_timebase = stream->time_base;
    m_context->thread_count = threadCount(stream->codecpar);
    m_context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    rc = avcodec_open2(m_context.get(), codec, nullptr);
    MediaError::check(rc);
}

bool MediaDecoder::send(const AVPacket* packet, bool skipUnreferenced)
{
    // libav takes no packet while the decoder has frames to give (EAGAIN): the packet is
    // kept, in order, and sent once receive() has taken them.
    if (m_waiting.empty()) {
        const int rc = sendNow(packet, skipUnreferenced);
        if (rc != AVERROR(EAGAIN))
            return accepted(rc);
    }
    PacketPtr kept = makePacket();
    if (packet && av_packet_ref(kept.get(), packet) < 0)
        throw std::bad_alloc();
    m_waiting.push_back({ std::move(kept), skipUnreferenced }); // an empty packet drains, as nullptr does
    return true;
}

// libav's answer to the packet. Frame threads take the skipping with each packet.
int MediaDecoder::sendNow(const AVPacket* packet, bool skipUnreferenced)
{
    m_context->skip_frame = skipUnreferenced ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    return avcodec_send_packet(m_context.get(), packet);
}

bool MediaDecoder::receive(AVFrame* frame)
{
    // A frame that failed to decode is passed over, as a damaged packet is; a decoder that
    // only ever fails has nothing to give.
    for (int failures = 0; failures < kFailuresInARow;) {
        const int rc = avcodec_receive_frame(m_context.get(), frame);
        if (rc >= 0)
            return true;
        if (rc == AVERROR(EAGAIN)) {
            if (!feed())
                return false;
        } else if (rc == AVERROR_EOF) {
            return false;
        } else if (rc == AVERROR(ENOMEM)) {
            throw std::bad_alloc();
        } else {
            m_refusal = MediaError::describe(rc);
            ++failures;
        }
    }
    return false;
}

void MediaDecoder::flush()
{
    m_waiting.clear();
    avcodec_flush_buffers(m_context.get());
}

// Sends the packets kept while the decoder had frames to give, until it has frames again;
// false when it took none.
bool MediaDecoder::feed()
{
    bool took = false;
    while (!m_waiting.empty()) {
        const int rc = sendNow(m_waiting.front().packet.get(), m_waiting.front().skipUnreferenced);
        if (rc == AVERROR(EAGAIN))
            break;
        m_waiting.pop_front();
        took = true;
        accepted(rc);
    }
    return took;
}

// Whether the decoder took a packet, by what libav answered. Decoders tell damaged data in
// many words (a frame thread's failure may surface with a later packet): whatever they say,
// decoding goes on with the next packet, and the words are kept.
bool MediaDecoder::accepted(int rc)
{
    if (rc == AVERROR(ENOMEM))
        throw std::bad_alloc();
    if (rc >= 0 || rc == AVERROR_EOF)
        return true;
    m_refusal = MediaError::describe(rc);
    return false;
}
