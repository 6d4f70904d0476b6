/*
 * Builds a graph in three stages: the two end filters are created, the steps text is parsed and
 * linked between them, and the whole is configured. One result code runs through the stages, so
 * the first failure skips the later ones and is the one reported.
 */
#include "FilterChain.h"

#include "moraengine/EngineApi.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <new>

namespace moraengine {

FilterChain makeFilterChain(const char* sourceFilter, const std::string& sourceArgs, const char* sinkFilter,
                            const std::string& steps, const std::string& what)
{
    FilterChain chain;
    chain.graph.reset(avfilter_graph_alloc());
    if (!chain.graph)
        throw std::bad_alloc();
    chain.graph->nb_threads = 1;
    int result = avfilter_graph_create_filter(&chain.source, avfilter_get_by_name(sourceFilter), "in",
                                              sourceArgs.c_str(), nullptr, chain.graph.get());
    if (result >= 0)
        result = avfilter_graph_create_filter(&chain.sink, avfilter_get_by_name(sinkFilter), "out", nullptr, nullptr,
                                              chain.graph.get());
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (result >= 0 && outputs && inputs) {
        // The lists are named from the graph's side: the source's open output feeds the input the
        // steps text calls "in", and the sink's open input takes its "out".
        outputs->name = av_strdup("in");
        outputs->filter_ctx = chain.source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = chain.sink;
        result = avfilter_graph_parse_ptr(chain.graph.get(), steps.c_str(), &inputs, &outputs, nullptr);
    } else if (result >= 0) {
        result = AVERROR(ENOMEM);
    }
    // The parser leaves in the lists whatever it did not link, so they are freed here on success
    // and failure alike, before the throw below.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0)
        result = avfilter_graph_config(chain.graph.get(), nullptr);
    if (result < 0)
        throw EngineError("The " + what + " conversion cannot be set up (" + ffmpegErrorText(result) + ").");
    return chain;
}

} // namespace moraengine
