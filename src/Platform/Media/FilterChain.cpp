/*
 * Builds a libavfilter graph once in the constructor and then moves frames through it. Each buffer
 * source is created and offered to the description as an open output under its name, and the one
 * sink as the open input "out"; the graph is parsed and configured before any frame can be sent.
 * After that, send feeds a source by its index, receive drains the sink, and outputTimeBase and
 * setOutputFrameSize read or shape the configured sink.
 */
#include "Platform/Media/FilterChain.h"

#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <new>

FilterChain::FilterChain(AVMediaType media, const QStringList& sourceArgs, const QString& description, int threads)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        throw std::bad_alloc();
    m_graph->nb_threads = threads;
    const bool video = media == AVMEDIA_TYPE_VIDEO;

    FilterInOutList outputs, inputs;
    for (qsizetype i = 0; i < sourceArgs.size(); ++i) {
        // With one source the label is "in"; with three they are "in0", "in1" and "in2", the names
        // the description must use.
        const QByteArray name = sourceArgs.size() == 1 ? QByteArray("in") : "in" + QByteArray::number(i);
        const QByteArray args = sourceArgs[i].toLatin1();
        AVFilterContext* source = nullptr;
        MediaError::check(avfilter_graph_create_filter(&source, avfilter_get_by_name(video ? "buffer" : "abuffer"),
            name.constData(), args.constData(), nullptr, m_graph.get()));
        m_sources.push_back(source);

        AVFilterInOut* link = avfilter_inout_alloc();
        if (!link)
            throw std::bad_alloc();
        link->name = av_strdup(name.constData());
        link->filter_ctx = source;
        // Each new link goes on the front, so the list runs from the last source to the first.
        link->next = outputs.p;
        outputs.p = link;
    }
    MediaError::check(avfilter_graph_create_filter(
        &m_sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), "out", nullptr, nullptr, m_graph.get()));
    inputs.p = avfilter_inout_alloc();
    if (!inputs.p)
        throw std::bad_alloc();
    inputs.p->name = av_strdup("out");
    inputs.p->filter_ctx = m_sink;

    const QByteArray text = description.toLatin1();
    // Parsing links what it matches by label and leaves any links it did not use in inputs and
    // outputs, which FilterInOutList frees.
    MediaError::check(avfilter_graph_parse_ptr(m_graph.get(), text.constData(), &inputs.p, &outputs.p, nullptr));
    MediaError::check(avfilter_graph_config(m_graph.get(), nullptr));
}

void FilterChain::send(size_t index, AVFrame* frame)
{
    // at() throws std::out_of_range for an index past the sources.
    MediaError::check(av_buffersrc_add_frame_flags(m_sources.at(index), frame, 0));
}

bool FilterChain::receive(AVFrame* frame)
{
    const int rc = av_buffersink_get_frame(m_sink, frame);
    // Both "needs more input" and "ended" come back as false.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
        return false;
    MediaError::check(rc);
    return true;
}

AVRational FilterChain::outputTimeBase() const
{
    return av_buffersink_get_time_base(m_sink);
}

void FilterChain::setOutputFrameSize(unsigned samples)
{
    av_buffersink_set_frame_size(m_sink, samples);
}
