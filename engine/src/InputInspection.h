#pragma once

#include "SourceTags.h"

#include <cstdint>
#include <string>

namespace moraengine {

// What PrepareToEncode learns of an input.
struct InputInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    int64_t durationMs = 0;
    bool timelineContinuous = true;
    SourceTags tags;  // read with the file's headers, for the output
};

// Throws EngineError naming the file when it is missing, unreadable or not media.
InputInfo inspectInput(const std::string& path);

} // namespace moraengine
