/*
 * Builds, once per picture, per-plane tables of how much of each YUV sample to keep and what to
 * add, then blends them into frames with integer arithmetic. The constructor checks the pixel
 * format, aligns the picture's rectangle to chroma blocks, converts each pixel (through
 * VideoColour::fromSdr for HDR video) to premultiplied YCbCr levels of the video's range and
 * depth, and averages chroma per block. blendInto() clips each plane's table to the frame and
 * applies it sample by sample.
 */
#include "Platform/Media/YuvOverlay.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace {

// Luma weights of red and blue; green's is 1 - kr - kb.
struct Coefficients {
    double kr, kb;
};

// BT.709 and any matrix not listed fall to the default weights.
Coefficients coefficients(AVColorSpace matrix)
{
    switch (matrix) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
        return { 0.299, 0.114 };
    case AVCOL_SPC_SMPTE240M:
        return { 0.212, 0.087 };
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return { 0.2627, 0.0593 };
    default:
        return { 0.2126, 0.0722 };
    }
}

// Rounds toward negative infinity for positive b, so blocks stay aligned left of or above the
// frame: floorDiv(-3, 2) is -2, giving x0 = -4.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// Named matrices pass through; for others, 1280x720 gives BT.709 and 720x576 gives BT.470BG.
AVColorSpace YuvOverlay::effectiveMatrix(AVColorSpace matrix, int width, int height)
{
    switch (matrix) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return matrix;
    default:
        return (width >= 1280 || height > 576) ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    }
}

YuvOverlay::YuvOverlay(const QImage& source, QPoint topLeft, AVPixelFormat format, const VideoColour& colour)
    : m_format(format)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc || desc->nb_components < 3 || (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))
        || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || desc->comp[0].depth > 16
        || (desc->comp[0].depth > 8 && (desc->flags & AV_PIX_FMT_FLAG_BE)))
        throw std::invalid_argument("unsupported pixel format for overlays");
    // The luma depth serves all three planes.
    m_depth = desc->comp[0].depth;
    m_chromaShiftX = desc->log2_chroma_w;
    m_chromaShiftY = desc->log2_chroma_h;
    // A null image leaves the size at zero, so isEmpty() holds and blendInto() does nothing.
    if (source.isNull())
        return;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Extend the rectangle to whole chroma blocks, so that every chroma sample it touches
    // averages exactly the luma samples it covers.
    const int blockW = 1 << m_chromaShiftX, blockH = 1 << m_chromaShiftY;
    // With 2x2 chroma blocks, topLeft (3, 5) and a 10x7 image give x0 = 2, y0 = 4, x1 = 14, y1 =
    // 12: a 12x8 rectangle.
    const int x0 = floorDiv(topLeft.x(), blockW) * blockW, y0 = floorDiv(topLeft.y(), blockH) * blockH;
    const int x1 = floorDiv(topLeft.x() + image.width() + blockW - 1, blockW) * blockW;
    const int y1 = floorDiv(topLeft.y() + image.height() + blockH - 1, blockH) * blockH;
    m_width = x1 - x0;
    m_height = y1 - y0;

    const bool full = colour.range == AVCOL_RANGE_JPEG;
    // 8-bit levels scaled to the depth: at 10 bits unit is 4, so limited-range luma spans 64 to
    // 940 and chroma centres on 512.
    const double unit = double(1 << (m_depth - 8));
    const double yOffset = full ? 0 : 16 * unit, yScale = full ? (255 * unit) : 219 * unit;
    const double cOffset = 128 * unit, cScale = full ? (255 * unit) : 224 * unit;
    const auto [kr, kb] = coefficients(colour.matrix);
    const double kg = 1 - kr - kb;

    // A picture has few distinct colours, so each is brought to the video's signal once.
    const bool hdr = colour.isHdr();
    // Keyed by the premultiplied pixel, which carries its alpha, so a key maps to one result.
    std::unordered_map<QRgb, std::array<double, 3>> inSignal;
    const auto toSignal = [&](QRgb p, double alpha, double out[3]) {
        auto found = inSignal.find(p);
        if (found == inSignal.end()) {
            // Unpremultiplied for the conversion, then premultiplied again by the same alpha.
            const std::array<double, 3> straight { qRed(p) / 255.0 / alpha, qGreen(p) / 255.0 / alpha,
                qBlue(p) / 255.0 / alpha };
            std::array<double, 3> converted = colour.fromSdr(straight);
            for (double& v : converted)
                v *= alpha;
            found = inSignal.emplace(p, converted).first;
        }
        std::copy(found->second.begin(), found->second.end(), out);
    };
    // Premultiplied r, g, b and alpha in 0..1 of the extended rectangle.
    const auto pixel = [&](int px, int py, double out[4]) {
        const int ix = px + x0 - topLeft.x(), iy = py + y0 - topLeft.y();
        if (ix < 0 || iy < 0 || ix >= image.width() || iy >= image.height()) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(iy))[ix];
        out[3] = qAlpha(p) / 255.0;
        // Fully transparent pixels skip conversion; their colour channels stay as stored.
        if (hdr && out[3] > 0) {
            toSignal(p, out[3], out);
            return;
        }
        out[0] = qRed(p) / 255.0;
        out[1] = qGreen(p) / 255.0;
        out[2] = qBlue(p) / 255.0;
    };
    // Alpha 1 keeps 0; alpha 0 keeps 255, which blendPlane skips.
    const auto keep = [](double alpha) { return uint16_t(std::lround(255 * (1 - alpha))); };
    // Negative contributions are clamped to 0.
    const auto add = [](double value) { return uint32_t(std::max(0L, std::lround(255 * value))); };

    Plane& luma = m_planes[0];
    luma.x = x0;
    luma.y = y0;
    luma.width = m_width;
    luma.height = m_height;
    luma.keep.resize(size_t(m_width) * m_height);
    luma.add.resize(luma.keep.size());
    for (int py = 0; py < m_height; ++py) {
        for (int px = 0; px < m_width; ++px) {
            double c[4];
            pixel(px, py, c);
            const size_t i = size_t(py) * m_width + px;
            luma.keep[i] = keep(c[3]);
            // The offset is weighted by alpha because the result is sample x (1 - alpha) + this,
            // so a half-transparent black moves luma halfway to 16 x unit.
            luma.add[i] = add(yOffset * c[3] + yScale * (kr * c[0] + kg * c[1] + kb * c[2]));
        }
    }

    const int cw = m_width >> m_chromaShiftX, chh = m_height >> m_chromaShiftY;
    for (int p = 1; p <= 2; ++p) {
        Plane& plane = m_planes[p];
        plane.x = x0 >> m_chromaShiftX;
        plane.y = y0 >> m_chromaShiftY;
        plane.width = cw;
        plane.height = chh;
        plane.keep.resize(size_t(cw) * chh);
        plane.add.resize(plane.keep.size());
    }
    // Each chroma sample averages premultiplied colour and alpha over its block; pixels outside
    // the image count as transparent.
    const double n = double(blockW * blockH);
    for (int cy = 0; cy < chh; ++cy) {
        for (int cx = 0; cx < cw; ++cx) {
            double sum[4] = { 0, 0, 0, 0 };
            for (int dy = 0; dy < blockH; ++dy)
                for (int dx = 0; dx < blockW; ++dx) {
                    double c[4];
                    pixel(cx * blockW + dx, cy * blockH + dy, c);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += c[k] / n;
                }
            const double y = kr * sum[0] + kg * sum[1] + kb * sum[2];
            // Pb and Pr lie within plus or minus half the averaged alpha, so after cOffset x alpha
            // is added they are not below zero.
            const double pb = (sum[2] - y) / (2 * (1 - kb)), pr = (sum[0] - y) / (2 * (1 - kr));
            const size_t i = size_t(cy) * cw + cx;
            // Both chroma planes use the block's averaged alpha.
            m_planes[1].keep[i] = m_planes[2].keep[i] = keep(sum[3]);
            m_planes[1].add[i] = add(cOffset * sum[3] + cScale * pb);
            m_planes[2].add[i] = add(cOffset * sum[3] + cScale * pr);
        }
    }
}

template <typename Sample>
void YuvOverlay::blendPlane(
    const Plane& plane, uint8_t* data, int linesize, int planeWidth, int planeHeight, uint32_t maxValue)
{
    // Only the part of the plane's rectangle inside the frame plane is visited.
    const int xBegin = std::max(0, plane.x), xEnd = std::min(planeWidth, plane.x + plane.width);
    const int yBegin = std::max(0, plane.y), yEnd = std::min(planeHeight, plane.y + plane.height);
    for (int y = yBegin; y < yEnd; ++y) {
        auto* row = reinterpret_cast<Sample*>(data + ptrdiff_t(y) * linesize);
        // Offset so that base + x, with frame x, indexes the plane's own table.
        const size_t base = size_t(y - plane.y) * plane.width - plane.x;
        for (int x = xBegin; x < xEnd; ++x) {
            const uint16_t keep = plane.keep[base + x];
            if (keep == 255)
                continue;
            // Adding 127 rounds to nearest: with keep 0 and add 255 x 235, the sample becomes 235
            // whatever it was.
            const uint32_t value = (uint32_t(row[x]) * keep + plane.add[base + x] + 127) / 255;
            // Clamped to the largest value the depth holds.
            row[x] = Sample(std::min(value, maxValue));
        }
    }
}

void YuvOverlay::blendInto(AVFrame* frame) const
{
    // A frame of another format is left untouched.
    if (isEmpty() || frame->format != m_format)
        return;
    for (int p = 0; p < 3; ++p) {
        // Chroma sizes round up: a 1919-wide frame with shift 1 has 960 chroma samples per row.
        const int w = p ? AV_CEIL_RSHIFT(frame->width, m_chromaShiftX) : frame->width;
        const int h = p ? AV_CEIL_RSHIFT(frame->height, m_chromaShiftY) : frame->height;
        // Depths above 8 are read and written as 16-bit words.
        if (m_depth > 8)
            blendPlane<uint16_t>(m_planes[p], frame->data[p], frame->linesize[p], w, h, (1u << m_depth) - 1);
        else
            blendPlane<uint8_t>(m_planes[p], frame->data[p], frame->linesize[p], w, h, 255);
    }
}
