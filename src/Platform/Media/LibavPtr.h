#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <memory>

// Owning handles for the libav objects, so that every path out of a function frees them.
namespace LibavPtr {

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FilterGraphDeleter {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct InputContextDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct IoContextDeleter {
    void operator()(AVIOContext* p) const { avio_closep(&p); }
};
// An output context closes its file, if it opened one, then frees itself.
struct OutputContextDeleter {
    void operator()(AVFormatContext* f) const
    {
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

} // namespace LibavPtr

// Scoped owners of the out-parameter lists libav fills in and the caller frees.
struct FilterInOutList {
    AVFilterInOut* p = nullptr;
    FilterInOutList() = default;
    FilterInOutList(const FilterInOutList&) = delete;
    FilterInOutList& operator=(const FilterInOutList&) = delete;
    ~FilterInOutList() { avfilter_inout_free(&p); }
};

struct Dictionary {
    AVDictionary* d = nullptr;
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary() { av_dict_free(&d); }
};

using FramePtr = std::unique_ptr<AVFrame, LibavPtr::FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, LibavPtr::PacketDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, LibavPtr::CodecContextDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, LibavPtr::FilterGraphDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, LibavPtr::AudioFifoDeleter>;
using InputContextPtr = std::unique_ptr<AVFormatContext, LibavPtr::InputContextDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, LibavPtr::IoContextDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, LibavPtr::OutputContextDeleter>;

inline FramePtr makeFrame()
{
    FramePtr f(av_frame_alloc());
    if (!f)
        throw std::bad_alloc();
    return f;
}

inline PacketPtr makePacket()
{
    PacketPtr p(av_packet_alloc());
    if (!p)
        throw std::bad_alloc();
    return p;
}

// The bytes of the buffers a frame refers to: what holding it keeps in memory.
inline size_t frameBytes(const AVFrame* frame)
{
    size_t bytes = 0;
    for (const AVBufferRef* buffer : frame->buf)
        if (buffer)
            bytes += buffer->size;
    return bytes;
}

// A new reference to the same frame data.
inline FramePtr cloneFrame(const AVFrame* src)
{
    FramePtr f(av_frame_clone(src));
    if (!f)
        throw std::bad_alloc();
    return f;
}
