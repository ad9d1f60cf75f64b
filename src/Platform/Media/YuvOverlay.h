#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "Platform/Media/VideoColour.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

// A premultiplied BGRA picture prepared for blending straight into the planes of YUV
// frames of one pixel format and colour: only the picture's own rectangle is ever touched,
// and the frame is never converted to RGB. The colour conversion (an SDR picture brought to
// an HDR video's signal included) and the chroma averaging happen once, here; blending is
// then integer arithmetic per sample.
class YuvOverlay {
public:
    // `image` is converted to ARGB32_Premultiplied if it is not already; `topLeft` is its
    // place in frame pixels and may lie partly outside the frame. Planar YUV formats of
    // 8 to 16 bits are supported; others throw std::invalid_argument.
    YuvOverlay(const QImage& image, QPoint topLeft, AVPixelFormat format, const VideoColour& colour);

    // Blends over a writable frame of the format given at construction.
    void blendInto(AVFrame* frame) const;

    bool isEmpty() const { return m_width == 0 || m_height == 0; }

    // The matrix for frames that do not name a YCbCr matrix (RGB-coded sources included):
    // BT.709 for HD sizes, else BT.601, as players guess it.
    static AVColorSpace effectiveMatrix(AVColorSpace matrix, int width, int height);

private:
    struct Plane {
        int x = 0, y = 0, width = 0, height = 0; // in the plane's own samples
        std::vector<uint16_t> keep; // 255 - alpha, per sample
        std::vector<uint32_t> add; // 255 x the premultiplied colour's contribution
    };
    template <typename Sample>
    static void blendPlane(
        const Plane& plane, uint8_t* data, int linesize, int planeWidth, int planeHeight, uint32_t maxValue);

    AVPixelFormat m_format;
    int m_depth = 8;
    int m_chromaShiftX = 0, m_chromaShiftY = 0;
    int m_width = 0, m_height = 0;
    Plane m_planes[3];
};
