#pragma once

#include <QImage>
#include <QSize>

#include <array>

// The images a thread draws pictures into, each handed over and drawn into again once nobody
// else holds it: a picture lands in memory used before. Memory the process touches for the
// first time costs far more than the drawing (the system zeroes and maps every page of it,
// some 60 microseconds a page where the machine is itself virtual: 50 ms for a 720p picture).
// One thread at a time.
class ImageBuffers {
public:
    explicit ImageBuffers(QImage::Format format);

    // An image of `size` that nobody else holds: one used before where one is free, else a
    // new one in place of the oldest (whose holders keep it until they let it go). Null where
    // one that large cannot be had.
    QImage& take(const QSize& size);
    // Makes sure the next take() of `size` finds an image nobody holds, its memory touched:
    // done while nothing waits, so that a picture asked for does not pay for new memory.
    // Whether a new image was made for it (not where one that large cannot be had).
    bool prepare(const QSize& size);
    void clear();

private:
    QImage* free(const QSize& size);
    QImage& replace(const QSize& size);

    QImage::Format m_format;
    // The one viewed, one on its way to the view, and one drawn into, with one to spare.
    std::array<QImage, 4> m_images;
    size_t m_next = 0; // where a new one goes
};
