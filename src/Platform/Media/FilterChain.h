#pragma once

#include "Platform/Media/LibavPtr.h"

#include <QString>
#include <QStringList>

#include <vector>

// A libavfilter graph built from one description, with its buffer sources and its sink. The
// sources are named "in" when there is one, else "in0", "in1"... for the description to
// label its inputs with; the description's open end goes to the sink.
class FilterChain {
public:
    // Sources of `media` (audio or video) with the buffer arguments `sourceArgs`, one each, linked
    // through `description` ("a=...,b=..."; several chains joined by ';' where there are several
    // sources), on `threads` threads (0: libav's choice). Throws MediaError.
    FilterChain(AVMediaType media, const QStringList& sourceArgs, const QString& description, int threads = 1);

    // Gives source `index` the reference `frame` holds, leaving it blank; nullptr ends that source.
    // Throws MediaError.
    void send(size_t index, AVFrame* frame);
    // The next output into `frame`; false while more input is needed or once the output has ended.
    // Throws MediaError.
    bool receive(AVFrame* frame);

    AVRational outputTimeBase() const;
    // Audio output in frames of exactly `samples` (the last one may be shorter).
    void setOutputFrameSize(unsigned samples);

private:
    FilterGraphPtr m_graph;
    std::vector<AVFilterContext*> m_sources;
    AVFilterContext* m_sink = nullptr;
};
