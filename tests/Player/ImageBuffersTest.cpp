#include "Platform/Player/ImageBuffers.h"

#include <gtest/gtest.h>

namespace {

const QSize kSize(64, 36);

// An image handed out and still held elsewhere is never drawn into again; one let go is.
TEST(ImageBuffersTest, AHeldImageIsNeverHandedOutAgain)
{
    ImageBuffers buffers(QImage::Format_RGB32);
    QImage shown = buffers.take(kSize); // the view holds it
    const uchar* const shownBits = shown.constBits();
    for (int i = 0; i < 6; ++i) {
        QImage& next = buffers.take(kSize);
        EXPECT_NE(next.constBits(), shownBits);
    }
    shown = QImage();
    QImage& again = buffers.take(kSize);
    EXPECT_EQ(again.constBits(), shownBits) << "the image let go is used again";
}

// prepare() makes one free image of the size ahead of need, touched, and only where none is
// free; the next take() gets that one.
TEST(ImageBuffersTest, PrepareReadiesOneFreeImageAheadOfNeed)
{
    ImageBuffers buffers(QImage::Format_RGB32);
    EXPECT_FALSE(buffers.prepare(QSize())) << "nothing for an empty size";

    QImage shown = buffers.take(kSize);
    EXPECT_TRUE(buffers.prepare(kSize)) << "the only image is held: a new one";
    EXPECT_FALSE(buffers.prepare(kSize)) << "one is free already";

    QImage next = buffers.take(kSize);
    EXPECT_NE(next.constBits(), shown.constBits());
    EXPECT_TRUE(buffers.prepare(kSize)) << "both are held";

    shown = QImage();
    next = QImage();
    EXPECT_FALSE(buffers.prepare(kSize)) << "those let go are free";
    EXPECT_TRUE(buffers.prepare(QSize(32, 18))) << "a new size";
}

} // namespace
