#include "Platform/Player/ImageBuffers.h"

#include <atomic>

ImageBuffers::ImageBuffers(QImage::Format format)
    : m_format(format)
{
}

QImage& ImageBuffers::take(const QSize& size)
{
    // The acquire fence orders our writes after the last reads of the thread that let the
    // image go.
    for (QImage& image : m_images) {
        if (image.size() == size && image.isDetached()) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return image;
        }
    }
    QImage* slot = nullptr;
    for (QImage& image : m_images) {
        if (image.isNull() || image.isDetached()) {
            slot = &image;
            break;
        }
    }
    if (!slot) {
        slot = &m_images[m_next];
        m_next = (m_next + 1) % m_images.size();
    }
    *slot = QImage(size, m_format);
    return *slot;
}

void ImageBuffers::clear()
{
    m_images = {};
}
