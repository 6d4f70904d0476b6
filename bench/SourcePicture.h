#pragma once

// The source's picture as the engine sees it (size, sample aspect, fields), found with the
// ffprobe program, and the picture work that the engine does for a profile written as
// ffmpeg filters, so that the ffmpeg program's conversion and the quality reference do
// the same work: one field of an interlaced picture, the picture kept in shape between
// black bars.

#include "moraengine/ProfileData.h"

#include <string>

namespace morabench {

struct SourcePicture {
    int width = 0;
    int height = 0;
    int aspectNum = 0;  // sample aspect; 0 when the source gives none
    int aspectDen = 1;
    bool interlaced = false;
    bool topFieldFirst = true;
};

// Throws std::runtime_error when ffprobe cannot read the input.
SourcePicture probeSourcePicture(const std::string& input);

// The frame-rate change, the first field of an interlaced picture (or a motion-adaptive
// deinterlacer where the frame has more lines than a field), the scale into the
// picture's part of the frame, the bars.
std::string conversionFilters(const SourcePicture& source, const moraengine::VideoSettings& video);

// The quality reference: a motion-adaptive deinterlacer (bwdif) on an interlaced source,
// before the frame-rate change as it needs the neighbouring pictures; then the same
// frame-rate change and placement through a high-quality scaler.
std::string referenceFilters(const SourcePicture& source, const moraengine::VideoSettings& video);

// Cuts the picture's part out of a frame (the bars are the same in every output).
std::string pictureArea(const SourcePicture& source, const moraengine::VideoSettings& video);

} // namespace morabench
