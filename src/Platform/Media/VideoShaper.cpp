#include "Platform/Media/VideoShaper.h"

#include <QStringList>

#include <optional>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// The scale filter's name of a YCbCr matrix.
const char* scaleMatrixName(AVColorSpace matrix)
{
    switch (matrix) {
    case AVCOL_SPC_BT470BG:
        return "bt470";
    case AVCOL_SPC_SMPTE170M:
        return "smpte170m";
    case AVCOL_SPC_FCC:
        return "fcc";
    case AVCOL_SPC_SMPTE240M:
        return "smpte240m";
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return "bt2020";
    default:
        return "bt709";
    }
}

// Where `frame` sites its chroma, as the scale filter takes it: in 256ths of a pixel, left
// unless the frame says otherwise or is JPEG-coded.
QString chromaSiting(const AVFrame* frame)
{
    int h = 0, v = 128;
    switch (frame->chroma_location) {
    case AVCHROMA_LOC_CENTER:
        h = 128;
        break;
    case AVCHROMA_LOC_TOPLEFT:
        v = 0;
        break;
    case AVCHROMA_LOC_TOP:
        h = 128;
        v = 0;
        break;
    case AVCHROMA_LOC_BOTTOMLEFT:
        v = 256;
        break;
    case AVCHROMA_LOC_BOTTOM:
        h = 128;
        v = 256;
        break;
    case AVCHROMA_LOC_LEFT:
        break;
    default:
        h = frame->color_range == AVCOL_RANGE_JPEG ? 128 : 0;
        break;
    }
    return QStringLiteral(":in_h_chr_pos=%1:in_v_chr_pos=%2").arg(h).arg(v);
}

// The full-chroma YCbCr format of `format`'s depth, when `format` is YCbCr with subsampled
// chroma; else none.
std::optional<AVPixelFormat> fullChroma(AVPixelFormat format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (!d || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) || d->nb_components < 3
        || (d->log2_chroma_w == 0 && d->log2_chroma_h == 0))
        return std::nullopt;
    const int depth = d->comp[0].depth;
    return depth <= 8 ? AV_PIX_FMT_YUV444P
        : depth <= 10 ? AV_PIX_FMT_YUV444P10
        : depth <= 12 ? AV_PIX_FMT_YUV444P12
                      : AV_PIX_FMT_YUV444P16;
}

} // namespace

VideoShaper::VideoShaper(const Geometry& geometry, AVRational timeBase)
    : m_geometry(geometry)
    , m_timeBase(timeBase)
{
}

bool VideoShaper::needed(const Geometry& g, AVPixelFormat format, int width, int height)
{
    return g.deinterlace || g.mirrored || g.quarterTurns != 0 || format != g.format || width != g.outputWidth
        || height != g.outputHeight || g.picture != QRect(0, 0, g.outputWidth, g.outputHeight);
}

void VideoShaper::build(const AVFrame* frame)
{
    const AVRational sar = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational { 1, 1 };
    const QString sourceArgs = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%6/%7:pixel_aspect=%4/%5")
                                   .arg(frame->width)
                                   .arg(frame->height)
                                   .arg(frame->format)
                                   .arg(sar.num)
                                   .arg(sar.den)
                                   .arg(m_timeBase.num)
                                   .arg(m_timeBase.den);

    QStringList chain;
    // Fields first woven into whole frames, one for each, before any line moves.
    if (m_geometry.deinterlace)
        chain << QStringLiteral("bwdif=mode=send_frame:parity=%1:deint=all")
                     .arg(QLatin1String(m_geometry.fields.topFirst ? "tff" : "bff"));
    // The mirror first, then the clockwise turns, each pair as one filter.
    static const char* const kTurns[2][4] = {
        { nullptr, "transpose=clock", "hflip,vflip", "transpose=cclock" },
        { "hflip", "transpose=clock_flip", "vflip", "transpose=cclock_flip" },
    };
    const char* turn = kTurns[m_geometry.mirrored ? 1 : 0][m_geometry.quarterTurns & 3];
    const QRect& pic = m_geometry.picture;
    // The turn works on the smaller picture: after a scale that shrinks it, before one that
    // grows it. Both orders give the same picture.
    const bool scaleFirst = turn && qint64(pic.width()) * pic.height() < qint64(frame->width) * frame->height;
    const QSize scaled = scaleFirst && (m_geometry.quarterTurns & 1) ? pic.size().transposed() : pic.size();
    const bool jpegRange = frame->color_range == AVCOL_RANGE_JPEG;
    const char* inRange = jpegRange ? "pc" : "auto";
    const char* outRange = m_geometry.outputRange == AVCOL_RANGE_JPEG ? "pc" : "tv";
    const QLatin1String matrix(scaleMatrixName(m_geometry.matrix));
    // Kept fields have their chroma converted each on its own, not mixed with the other's.
    const bool keepsFields = m_geometry.fields.interlaced && !m_geometry.deinterlace;
    const AVPixFmtDescriptor* output = av_pix_fmt_desc_get(m_geometry.format);
    const bool toRgb = output && (output->flags & AV_PIX_FMT_FLAG_RGB);
    const QString convert = QStringLiteral("in_range=%1:out_range=%2:in_color_matrix=%3:out_color_matrix=%3")
                                .arg(QLatin1String(inRange), QLatin1String(outRange), matrix);
    const QString size = QStringLiteral("scale=w=%1:h=%2:flags=bicubic%3")
                             .arg(scaled.width())
                             .arg(scaled.height())
                             .arg(QLatin1String(keepsFields ? ":interl=1" : ""));
    QString scale;
    if (const std::optional<AVPixelFormat> full = toRgb ? fullChroma(AVPixelFormat(frame->format)) : std::nullopt) {
        // Chroma reaches every pixel of an RGB picture interpolated from where the source
        // sites it, as players show it: scaled to full chroma at the output's size first, then
        // converted pixel for pixel. Half the cost of the scaler's own full-chroma path, and
        // the same picture to a level.
        scale = QStringLiteral("%1%2:in_range=%3:out_range=%3,format=pix_fmts=%4,scale=%5")
                    .arg(size, chromaSiting(frame), QLatin1String(jpegRange ? "pc" : "tv"),
                        QLatin1String(av_get_pix_fmt_name(*full)), convert);
    } else {
        scale = size + QLatin1Char(':') + convert;
    }
    if (turn && !scaleFirst)
        chain << QLatin1String(turn);
    chain << scale;
    if (turn && scaleFirst)
        chain << QLatin1String(turn);
    if (pic != QRect(0, 0, m_geometry.outputWidth, m_geometry.outputHeight))
        chain << QStringLiteral("pad=w=%1:h=%2:x=%3:y=%4:color=black")
                     .arg(m_geometry.outputWidth)
                     .arg(m_geometry.outputHeight)
                     .arg(pic.x())
                     .arg(pic.y());
    chain << QStringLiteral("format=pix_fmts=%1").arg(QLatin1String(av_get_pix_fmt_name(m_geometry.format)));
    m_chain.emplace(AVMEDIA_TYPE_VIDEO, QStringList { sourceArgs }, chain.join(','), m_geometry.threads);

    m_inFormat = frame->format;
    m_inWidth = frame->width;
    m_inHeight = frame->height;
}

void VideoShaper::drainGraph()
{
    m_chain->send(0, nullptr);
    while (FramePtr frame = fromSink())
        m_drained.push_back(std::move(frame));
    m_chain.reset();
}

void VideoShaper::send(const AVFrame* frame)
{
    if (m_chain && (!frame || frame->format != m_inFormat || frame->width != m_inWidth || frame->height != m_inHeight))
        drainGraph();
    if (!frame)
        return;
    if (!m_chain)
        build(frame);
    m_chain->send(0, cloneFrame(frame).get());
}

FramePtr VideoShaper::receive()
{
    if (!m_drained.empty()) {
        FramePtr frame = std::move(m_drained.front());
        m_drained.pop_front();
        return frame;
    }
    return m_chain ? fromSink() : nullptr;
}

FramePtr VideoShaper::fromSink()
{
    FramePtr output = makeFrame();
    if (!m_chain->receive(output.get()))
        return nullptr;
    // The deinterlacer counts in half steps of its own.
    if (output->pts != AV_NOPTS_VALUE)
        output->pts = av_rescale_q(output->pts, m_chain->outputTimeBase(), m_timeBase);
    return output;
}
