/*
 * Builds one filter chain per input format: a buffer source described from the first frame, a pan
 * copying mono to both sides when needed, a resample to the output rate and a conversion to planar
 * float stereo. The source is fixed once built, so callers check accepts and build a new converter
 * when a frame's format differs. Output pts are rescaled from the chain's time base to
 * 1/outputRate.
 */
#include "Platform/Media/AudioConverter.h"

#include "Platform/Media/FilterChain.h"
#include "Platform/Media/MediaError.h"

#include <QString>

namespace {

// abuffer takes a layout by name; one without a known order is read as the default layout
// of its channel count.
QString layoutName(const AVChannelLayout& layout)
{
    AVChannelLayout known {};
    // A copy, released after describing, so the frame's own layout is untouched.
    if (layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&known, &layout);
    else
        av_channel_layout_default(&known, layout.nb_channels);
    char text[128] = {};
    av_channel_layout_describe(&known, text, sizeof text);
    av_channel_layout_uninit(&known);
    return QString::fromLatin1(text);
}

// The buffer source's arguments for frames shaped like `frame`.
QString sourceArgs(const AVFrame* frame)
{
    // Time base and sample rate share one value, so a pts tick is one sample: 48,000 Hz gives
    // 1/48000.
    return QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
        .arg(frame->sample_rate)
        .arg(QLatin1String(av_get_sample_fmt_name(AVSampleFormat(frame->format))))
        .arg(layoutName(frame->ch_layout));
}

QString conversion(const AVFrame* frame, int outputRate)
{
    QString chain;
    if (frame->ch_layout.nb_channels == 1)
        chain += QStringLiteral("pan=stereo|c0=c0|c1=c0,");
    return chain + QStringLiteral("aresample=%1,aformat=sample_fmts=fltp:channel_layouts=stereo").arg(outputRate);
}

} // namespace

AudioConverter::AudioConverter(const AVFrame* first, int outputRate)
    : m_sampleRate(first->sample_rate)
    , m_format(AVSampleFormat(first->format))
    , m_outputRate(outputRate)
    , m_chain(AVMEDIA_TYPE_AUDIO, { sourceArgs(first) }, conversion(first, outputRate))
{
    // Kept for accepts(); a copy can need allocation, so its result is checked.
    MediaError::check(av_channel_layout_copy(&m_layout, &first->ch_layout));
}

bool AudioConverter::accepts(const AVFrame* frame) const
{
    return frame->sample_rate == m_sampleRate && frame->format == m_format
        && av_channel_layout_compare(&frame->ch_layout, &m_layout) == 0;
}

void AudioConverter::push(AVFrame* frame)
{
    m_chain.send(0, frame);
}

bool AudioConverter::pull(AVFrame* frame)
{
    if (!m_chain.receive(frame))
        return false;
    if (frame->pts != AV_NOPTS_VALUE)
        frame->pts = av_rescale_q(frame->pts, m_chain.outputTimeBase(), { 1, m_outputRate });
    return true;
}
