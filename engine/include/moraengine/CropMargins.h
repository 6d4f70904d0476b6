#pragma once

// The crop of a video source, shared by the engine and the programs that set it up. No
// Qt: the engine uses it too.

#include <cstdint>

namespace moraengine {

// Pixels cut off each edge of the source picture before scaling (of the upright picture,
// once a source stored on its side is turned).
struct CropMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace moraengine
