#include "Platform/Media/AudioMixer.h"

#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <QStringList>

AudioMixer::AudioMixer(size_t inputs, double start, double end)
    : m_converters(inputs)
    , m_converted(makeFrame())
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        throw std::bad_alloc();
    m_graph->nb_threads = 1;

    // Every input arrives converted to the mix's own format.
    const QByteArray args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=fltp:channel_layout=stereo")
                                .arg(kSampleRate)
                                .toLatin1();
    FilterInOutList outputs, sinkInput;
    QStringList chains;
    QString mixInputs;
    for (size_t i = 0; i < inputs; ++i) {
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

        // Cut on the source timeline, then start at 0; async padding keeps a stream that
        // begins late in its place instead of pulling it forward, and closes the seams
        // where a stream's format changed.
        chains << QStringLiteral("[%1]atrim=start=%2:end=%3,asetpts=PTS-%2/TB,aresample=async=1:first_pts=0[m%4]")
                      .arg(QLatin1String(name))
                      .arg(start, 0, 'f', 6)
                      .arg(end, 0, 'f', 6)
                      .arg(i);
        mixInputs += QStringLiteral("[m%1]").arg(i);
    }
    // Through 16-bit samples to clip the sum to full scale, as a 16-bit mix would.
    chains << mixInputs
            + QStringLiteral("amix=inputs=%1:normalize=0:duration=longest:dropout_transition=0,"
                             "aformat=sample_fmts=s16,aformat=sample_fmts=fltp:sample_rates=%2:channel_layouts=stereo")
                  .arg(inputs)
                  .arg(kSampleRate);

    MediaError::check(avfilter_graph_create_filter(
        &m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, m_graph.get()));
    sinkInput.p = avfilter_inout_alloc();
    if (!sinkInput.p)
        throw std::bad_alloc();
    sinkInput.p->name = av_strdup("out");
    sinkInput.p->filter_ctx = m_sink;

    const QByteArray description = chains.join(';').toLatin1();
    MediaError::check(
        avfilter_graph_parse_ptr(m_graph.get(), description.constData(), &sinkInput.p, &outputs.p, nullptr));
    MediaError::check(avfilter_graph_config(m_graph.get(), nullptr));
    av_buffersink_set_frame_size(m_sink, kFrameSize);
}

void AudioMixer::push(size_t index, AVFrame* frame)
{
    std::unique_ptr<AudioConverter>& converter = m_converters.at(index);
    if (!frame) {
        if (converter) {
            converter->push(nullptr);
            drain(index);
            converter.reset();
        }
        MediaError::check(av_buffersrc_add_frame_flags(m_sources[index], nullptr, 0));
        return;
    }
    if (converter && !converter->accepts(frame)) {
        // A new format: what the old one still holds goes first.
        converter->push(nullptr);
        drain(index);
        converter.reset();
    }
    if (!converter)
        converter = std::make_unique<AudioConverter>(frame, kSampleRate);
    converter->push(frame);
    drain(index);
}

void AudioMixer::drain(size_t index)
{
    AVFrame* converted = m_converted.get();
    while (m_converters[index]->pull(converted)) {
        const int rc = av_buffersrc_add_frame_flags(m_sources[index], converted, 0);
        av_frame_unref(converted);
        MediaError::check(rc);
    }
}

bool AudioMixer::pull(AVFrame* frame)
{
    const int rc = av_buffersink_get_frame(m_sink, frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return false;
    MediaError::check(rc);
    return true;
}
