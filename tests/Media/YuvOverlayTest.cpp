/*
 * Checks that YuvOverlay blends a premultiplied ARGB picture into planar YUV frames from a
 * FramePool. The blend must stay inside the picture's rectangle at the given point and be clipped
 * at the frame's edges. It must follow the frame's matrix, range and bit depth, and on PQ or HLG
 * video put white at the reference level. Each case first fills a fresh frame with limited-range
 * black and neutral chroma, so any sample the overlay leaves alone still reads that fill.
 */
#include "Platform/Media/YuvOverlay.h"
#include "Platform/Media/FramePool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Luma gets `value` and both chroma planes get neutral 128. Chroma planes get half the rows,
// rounded up, as 4:2:0 stores them, and whole strides are filled, padding included.
FramePtr greyFrame(FramePool& pool, int value)
{
    FramePtr frame = pool.acquire();
    for (int p = 0; p < 3; ++p) {
        const int rows = p ? (frame->height + 1) / 2 : frame->height;
        std::memset(frame->data[p], p ? 128 : value, size_t(frame->linesize[p]) * rows);
    }
    return frame;
}

TEST(YuvOverlay, BlendsOnlyItsRectangleWithTheFrameMatrix)
{
    FramePool pool(AV_PIX_FMT_YUV420P, 64, 48);
    QImage red(10, 6, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 0, 0));
    QImage halfWhite(10, 6, QImage::Format_ARGB32_Premultiplied);
    halfWhite.fill(QColor(255, 255, 255, 128));

    struct Case {
        QImage image;
        AVColorSpace matrix;
        int y, u, v;
    };
    // Limited range: red is (63, 102, 240) in BT.709 and (81, 90, 240) in BT.601; half
    // white over Y 16 gives (16 + 235) / 2.
    const Case cases[] = {
        { red, AVCOL_SPC_BT709, 63, 102, 240 },
        { red, AVCOL_SPC_BT470BG, 81, 90, 240 },
        { halfWhite, AVCOL_SPC_BT709, 126, 128, 128 },
    };
    // The 10 x 6 picture at (20, 10) covers luma columns 20 to 29 and rows 10 to 15, so (24, 12)
    // is inside and column 30 and row 9 lie just outside. In the half-size chroma planes it covers
    // columns 10 to 14 and rows 5 to 7, so (12, 6) is inside and row 4 is just above.
    for (const Case& c : cases) {
        FramePtr frame = greyFrame(pool, 16);
        const YuvOverlay overlay(c.image, QPoint(20, 10), AV_PIX_FMT_YUV420P, { c.matrix, AVCOL_RANGE_MPEG });
        overlay.blendInto(frame.get());
        EXPECT_NEAR(frame->data[0][12 * frame->linesize[0] + 24], c.y, 1);
        EXPECT_NEAR(frame->data[1][6 * frame->linesize[1] + 12], c.u, 1);
        EXPECT_NEAR(frame->data[2][6 * frame->linesize[2] + 12], c.v, 1);
        // Outside the picture nothing changed.
        EXPECT_EQ(frame->data[0][9 * frame->linesize[0] + 24], 16);
        EXPECT_EQ(frame->data[0][12 * frame->linesize[0] + 30], 16);
        EXPECT_EQ(frame->data[1][4 * frame->linesize[1] + 12], 128);
    }
}

TEST(YuvOverlay, PartlyOutsideTheFrameIsClipped)
{
    FramePool pool(AV_PIX_FMT_YUV422P10LE, 32, 16);
    FramePtr frame = pool.acquire();
    // 4:2:2 keeps chroma at full height and half width, hence 16 chroma columns on every row. 64
    // and 512 are 10-bit limited black and neutral chroma.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < (p ? 16 : 32); ++x)
                reinterpret_cast<uint16_t*>(frame->data[p] + y * frame->linesize[p])[x] = p ? 512 : 64;
    QImage white(20, 20, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    // Placed at (-5, 8), the 20 x 20 picture reaches only columns 0 to 14 and rows 8 to 15 of the
    // frame. The checks below sit on either side of that cut.
    const YuvOverlay overlay(white, QPoint(-5, 8), AV_PIX_FMT_YUV422P10LE, { AVCOL_SPC_BT709, AVCOL_RANGE_MPEG });
    overlay.blendInto(frame.get());
    const auto luma
        = [&](int x, int y) { return reinterpret_cast<uint16_t*>(frame->data[0] + y * frame->linesize[0])[x]; };
    EXPECT_EQ(luma(0, 15), 940); // 10-bit white
    EXPECT_EQ(luma(14, 8), 940);
    EXPECT_EQ(luma(15, 8), 64);
    EXPECT_EQ(luma(0, 7), 64);
}

// On HDR video an SDR picture's white lands at the reference white, 58% of the PQ signal
// and 75% of HLG's; a half-covered edge blends half of that, not the signal of a darker
// colour (which premultiplied values would give if they were converted as they are).
TEST(YuvOverlay, HdrVideoTakesThePictureAtTheReferenceWhite)
{
    QImage white(8, 8, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    QImage halfWhite(8, 8, QImage::Format_ARGB32_Premultiplied);
    halfWhite.fill(QColor(255, 255, 255, 128));
    struct Case {
        const char* name;
        QImage image;
        AVColorTransferCharacteristic transfer;
        int luma; // 10-bit, limited range, over black (64)
    };
    const Case cases[] = {
        { "PQ white: 64 + 876 x 0.5806", white, AVCOL_TRC_SMPTE2084, 573 },
        { "PQ half white: halfway to it", halfWhite, AVCOL_TRC_SMPTE2084, 319 },
        { "HLG white: 64 + 876 x 0.75", white, AVCOL_TRC_ARIB_STD_B67, 721 },
        { "SDR white: full", white, AVCOL_TRC_BT709, 940 },
    };
    // The 8 x 8 picture at (4, 4) covers luma 4 to 11 and chroma 2 to 5. So luma (8, 8) and chroma
    // (4, 4) lie inside, and luma (2, 2) lies outside. Half white blends halfway from 64 to PQ's
    // 573: 64 + 509 / 2 rounds to 319.
    FramePool pool(AV_PIX_FMT_YUV420P10LE, 16, 16);
    for (const Case& c : cases) {
        FramePtr frame = pool.acquire();
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p ? 8 : 16); ++y)
                for (int x = 0; x < (p ? 8 : 16); ++x)
                    reinterpret_cast<uint16_t*>(frame->data[p] + y * frame->linesize[p])[x] = p ? 512 : 64;
        const YuvOverlay overlay(c.image, QPoint(4, 4), AV_PIX_FMT_YUV420P10LE,
            { AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, AVCOL_PRI_BT2020, c.transfer });
        overlay.blendInto(frame.get());
        const auto sample = [&](int p, int x, int y) {
            return reinterpret_cast<uint16_t*>(frame->data[p] + y * frame->linesize[p])[x];
        };
        EXPECT_NEAR(sample(0, 8, 8), c.luma, 1) << c.name;
        EXPECT_NEAR(sample(1, 4, 4), 512, 1) << c.name; // grey stays grey
        EXPECT_NEAR(sample(2, 4, 4), 512, 1) << c.name;
        EXPECT_EQ(sample(0, 2, 2), 64) << c.name;
    }
}

} // namespace
