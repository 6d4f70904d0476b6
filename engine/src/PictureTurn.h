#pragma once

// Phones store a portrait video as landscape pictures and say in the stream's display
// matrix how to turn them; players turn them before they show them. The engine turns the
// pictures the same way before it crops and fits them, so the output shows them upright.

#include <cstdint>
#include <string>

struct AVStream;

namespace moraengine {

struct PictureTurn {
    std::string filters;     // the filter steps that turn a stored picture upright; empty: none
    bool swapsSides = false; // the upright picture's width is the stored picture's height

    bool turns() const { return !filters.empty(); }
};

// The turn that a display matrix (nine numbers, as FFmpeg keeps it) asks for: quarter
// turns and mirror images; a matrix of another angle is turned by that angle.
PictureTurn pictureTurnOf(const int32_t* displayMatrix);

// The turn of a picture stream, from its display matrix; none when it has no matrix.
PictureTurn pictureTurnOf(const AVStream& stream);

} // namespace moraengine
