#pragma once

#include <cstdint>

namespace moraengine {

// Pixels cut off each edge of the source picture, before it is scaled.
struct CropMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace moraengine
