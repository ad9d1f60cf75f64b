#include "Platform/Media/AudioMixer.h"

#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <QStringList>

namespace {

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

AudioMixer::AudioMixer(const std::vector<Input>& inputs, double start, double end)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        throw std::bad_alloc();
    m_graph->nb_threads = 1;

    FilterInOutList outputs, sinkInput;
    QStringList chains;
    QString mixInputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        const QByteArray args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
                                    .arg(in.sampleRate)
                                    .arg(QLatin1String(av_get_sample_fmt_name(in.format)))
                                    .arg(layoutName(in.layout))
                                    .toLatin1();
        AVFilterContext* source = nullptr;
        const QByteArray name = QStringLiteral("in%1").arg(i).toLatin1();
        MediaError::check(avfilter_graph_create_filter(
            &source, avfilter_get_by_name("abuffer"), name.constData(), args.constData(), nullptr, m_graph.get()));
        m_sources.push_back(source);

        AVFilterInOut* link = avfilter_inout_alloc();
        if (!link)
            throw std::bad_alloc();
        link->name = av_strdup(name.constData());
        link->filter_ctx = source;
        link->next = outputs.p;
        outputs.p = link;

        QString chain = QStringLiteral("[%1]").arg(QLatin1String(name));
        if (in.layout.nb_channels == 1)
            chain += QStringLiteral("pan=stereo|c0=c0|c1=c0,");
        // Cut on the source timeline, then start at 0; async padding keeps a stream that
        // begins late in its place instead of pulling it forward.
        chain += QStringLiteral("aresample=%1,aformat=sample_fmts=fltp:channel_layouts=stereo,"
                                "atrim=start=%2:end=%3,asetpts=PTS-%2/TB,aresample=async=1:first_pts=0[m%4]")
                     .arg(kSampleRate)
                     .arg(start, 0, 'f', 6)
                     .arg(end, 0, 'f', 6)
                     .arg(i);
        chains << chain;
        mixInputs += QStringLiteral("[m%1]").arg(i);
    }
    // Through 16-bit samples to clip the sum to full scale, as a 16-bit mix would.
    chains << mixInputs
            + QStringLiteral("amix=inputs=%1:normalize=0:duration=longest:dropout_transition=0,"
                             "aformat=sample_fmts=s16,aformat=sample_fmts=fltp:sample_rates=%2:channel_layouts=stereo")
                  .arg(inputs.size())
                  .arg(kSampleRate);

    MediaError::check(avfilter_graph_create_filter(
        &m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, m_graph.get()));
    sinkInput.p = avfilter_inout_alloc();
    if (!sinkInput.p)
        throw std::bad_alloc();
    sinkInput.p->name = av_strdup("out");
    sinkInput.p->filter_ctx = m_sink;

    const QByteArray description = chains.join(';').toLatin1();
    MediaError::check(avfilter_graph_parse_ptr(m_graph.get(), description.constData(), &sinkInput.p, &outputs.p, nullptr));
    MediaError::check(avfilter_graph_config(m_graph.get(), nullptr));
    av_buffersink_set_frame_size(m_sink, kFrameSize);
}

void AudioMixer::push(size_t index, AVFrame* frame)
{
    MediaError::check(av_buffersrc_add_frame_flags(m_sources.at(index), frame, frame ? AV_BUFFERSRC_FLAG_KEEP_REF : 0));
}

bool AudioMixer::pull(AVFrame* frame)
{
    const int rc = av_buffersink_get_frame(m_sink, frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return false;
    MediaError::check(rc);
    return true;
}
