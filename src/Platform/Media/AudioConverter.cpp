#include "Platform/Media/AudioConverter.h"

#include "Platform/Media/FilterChain.h"
#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <QString>

namespace {

// abuffer takes a layout by name; one without a known order is read as the default layout
// of its channel count.
QString layoutName(const AVChannelLayout& layout)
{
    AVChannelLayout known {};
    if (layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&known, &layout);
    else
        av_channel_layout_default(&known, layout.nb_channels);
    char text[128] = {};
    av_channel_layout_describe(&known, text, sizeof text);
    av_channel_layout_uninit(&known);
    return QString::fromLatin1(text);
}

} // namespace

AudioConverter::AudioConverter(const AVFrame* first, int outputRate)
    : m_sampleRate(first->sample_rate)
    , m_format(AVSampleFormat(first->format))
    , m_outputRate(outputRate)
{
    MediaError::check(av_channel_layout_copy(&m_layout, &first->ch_layout));
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        throw std::bad_alloc();
    m_graph->nb_threads = 1;

    const QByteArray args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
                                .arg(m_sampleRate)
                                .arg(QLatin1String(av_get_sample_fmt_name(m_format)))
                                .arg(layoutName(m_layout))
                                .toLatin1();
    MediaError::check(avfilter_graph_create_filter(
        &m_source, avfilter_get_by_name("abuffer"), "in", args.constData(), nullptr, m_graph.get()));
    MediaError::check(avfilter_graph_create_filter(
        &m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, m_graph.get()));

    QString chain;
    if (m_layout.nb_channels == 1)
        chain += QStringLiteral("pan=stereo|c0=c0|c1=c0,");
    chain += QStringLiteral("aresample=%1,aformat=sample_fmts=fltp:channel_layouts=stereo").arg(outputRate);

    FilterChain::link(m_graph.get(), m_source, m_sink, chain);
}

bool AudioConverter::accepts(const AVFrame* frame) const
{
    return frame->sample_rate == m_sampleRate && frame->format == m_format
        && av_channel_layout_compare(&frame->ch_layout, &m_layout) == 0;
}

void AudioConverter::push(AVFrame* frame)
{
    MediaError::check(av_buffersrc_add_frame_flags(m_source, frame, frame ? AV_BUFFERSRC_FLAG_KEEP_REF : 0));
}

bool AudioConverter::pull(AVFrame* frame)
{
    const int rc = av_buffersink_get_frame(m_sink, frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return false;
    MediaError::check(rc);
    if (frame->pts != AV_NOPTS_VALUE)
        frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(m_sink), { 1, m_outputRate });
    return true;
}
