#include "Platform/Player/ImageBuffers.h"

#include <atomic>

ImageBuffers::ImageBuffers(QImage::Format format)
    : m_format(format)
{
}

// One of `size` that nobody else holds, or null.
QImage* ImageBuffers::free(const QSize& size)
{
    for (QImage& image : m_images) {
        if (image.size() == size && image.isDetached())
            return &image;
    }
    return nullptr;
}

// A new image of `size` in the place of one nobody holds, else of the oldest.
QImage& ImageBuffers::replace(const QSize& size)
{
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

QImage& ImageBuffers::take(const QSize& size)
{
    if (QImage* image = free(size)) {
        // Orders our writes after the last reads of the thread that let the image go.
        std::atomic_thread_fence(std::memory_order_acquire);
        return *image;
    }
    return replace(size);
}

bool ImageBuffers::prepare(const QSize& size)
{
    if (size.isEmpty() || free(size))
        return false;
    QImage& image = replace(size);
    if (image.isNull())
        return false;
    image.fill(Qt::black);
    return true;
}

void ImageBuffers::clear()
{
    m_images = {};
}
