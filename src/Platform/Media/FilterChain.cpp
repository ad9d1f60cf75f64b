#include "Platform/Media/FilterChain.h"

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/MediaError.h"

#include <new>

void FilterChain::link(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const QString& description)
{
    FilterInOutList outputs, inputs;
    outputs.p = avfilter_inout_alloc();
    inputs.p = avfilter_inout_alloc();
    if (!outputs.p || !inputs.p)
        throw std::bad_alloc();
    outputs.p->name = av_strdup("in");
    outputs.p->filter_ctx = source;
    inputs.p->name = av_strdup("out");
    inputs.p->filter_ctx = sink;
    const QByteArray text = description.toLatin1();
    MediaError::check(avfilter_graph_parse_ptr(graph, text.constData(), &inputs.p, &outputs.p, nullptr));
    MediaError::check(avfilter_graph_config(graph, nullptr));
}
