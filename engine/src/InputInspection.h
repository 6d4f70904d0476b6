#pragma once

#include "CoverPicture.h"
#include "PictureTurn.h"
#include "SourceTags.h"

#include <cstdint>
#include <optional>
#include <string>

namespace moraengine {

// What PrepareToEncode learns of an input.
struct InputInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;       // as stored; upright, the sides swap where turn says so
    int height = 0;
    PictureTurn turn;    // how the stored pictures are turned upright
    int64_t durationMs = 0;
    bool timelineContinuous = true;
    SourceTags tags;  // read with the file's headers, for the output
    std::optional<CoverPicture> cover;  // the same
};

// Throws EngineError naming the file when it is missing, unreadable or not media.
InputInfo inspectInput(const std::string& path);

} // namespace moraengine
