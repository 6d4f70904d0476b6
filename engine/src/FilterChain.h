#pragma once

// A filter graph between a buffer source, which the chain feeds, and a buffer sink, which
// it drains: the shape of both the picture and the sound conversion.

#include "FfmpegPtr.h"

#include <string>

namespace moraengine {

struct FilterChain {
    FilterGraphPtr graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
};

// sourceFilter and sinkFilter: "buffer" and "buffersink" for pictures, "abuffer" and
// "abuffersink" for sound; steps: the filters between them, as a filter graph text. The
// graph runs on the calling thread. Throws EngineError "The <what> conversion cannot be
// set up (...)." when the graph cannot be made.
FilterChain makeFilterChain(const char* sourceFilter, const std::string& sourceArgs, const char* sinkFilter,
                            const std::string& steps, const std::string& what);

} // namespace moraengine
