#pragma once

#include "Platform/Media/LibavPtr.h"

extern "C" {
#include <libavutil/buffer.h>
}

// Video frames of one format and size whose memory is recycled: a frame's buffer goes
// back to the pool when its last reference is dropped, so a steady export allocates no
// whole frames. Safe to use from several threads.
class FramePool {
public:
    FramePool(AVPixelFormat format, int width, int height);
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    FramePtr acquire();

private:
    AVPixelFormat m_format;
    int m_width, m_height;
    int m_bytes = 0;
    AVBufferPool* m_pool = nullptr;
};
