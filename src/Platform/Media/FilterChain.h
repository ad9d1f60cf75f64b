#pragma once

#include <QString>

struct AVFilterContext;
struct AVFilterGraph;

namespace FilterChain {

// Links `source` to `sink` through the filters of `description` (one chain, "a=...,b=..."),
// then configures the graph. Throws MediaError.
void link(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const QString& description);

} // namespace FilterChain
