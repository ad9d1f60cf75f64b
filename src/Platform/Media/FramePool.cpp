/*
 * Hands out video frames whose one buffer comes from an AVBufferPool, sized once for the format
 * and geometry, with the planes laid out in it at 64-byte alignment.
 */
#include "Platform/Media/FramePool.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <stdexcept>

namespace {
constexpr int kAlign = 64;
}

FramePool::FramePool(AVPixelFormat format, int width, int height)
    : m_format(format)
    , m_width(width)
    , m_height(height)
{
    // A size of zero or less means the format and dimensions describe no picture.
    m_bytes = av_image_get_buffer_size(format, width, height, kAlign);
    if (m_bytes <= 0)
        throw std::invalid_argument("bad frame geometry");
    m_pool = av_buffer_pool_init(size_t(m_bytes), nullptr);
    if (!m_pool)
        throw std::bad_alloc();
}

FramePool::~FramePool()
{
    // Buffers still in use keep the pool alive until they come back.
    av_buffer_pool_uninit(&m_pool);
}

FramePtr FramePool::acquire()
{
    FramePtr frame = makeFrame();
    frame->buf[0] = av_buffer_pool_get(m_pool);
    if (!frame->buf[0])
        throw std::bad_alloc();
    frame->format = m_format;
    frame->width = m_width;
    frame->height = m_height;
    // The planes are laid out with the same alignment the buffer was sized with, so they fit
    // inside it.
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, m_format, m_width, m_height, kAlign)
        < 0)
        throw std::invalid_argument("bad frame geometry");
    return frame;
}
