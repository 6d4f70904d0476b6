#pragma once

// The ffmpeg program's picture quality at the engine's output size. Given the same rates
// the ffmpeg program writes a few per cent more bytes than the profile allows, and those
// bytes buy part of its SSIM; lowering its picture rate until its file is no larger than
// the engine's makes the quality figures comparable.

#include "QualityProbe.h"
#include "moraengine/ProfileData.h"

#include <cstdint>
#include <string>

namespace morabench {

struct SameSizeRun {
    int videoBitRate = 0;  // the -b:v that gave this file
    int64_t bytes = 0;
    Quality quality;
    bool found = false;    // false: no try came within reach of the size
};

struct SameSizeRequest {
    moraengine::ProfileData profile;
    std::string input;
    std::string output;          // overwritten by each try
    std::string keptOutput;      // the kept try, moved here
    std::string passLogPrefix;   // two-pass only
    std::string pictureFilters;  // the picture work, as for the timed runs
    bool twoPass = false;
    int64_t ffmpegBytes = 0;     // the timed runs' file, at the profile's rate
    int64_t targetBytes = 0;     // the engine's file
    double seconds = 0.0;        // the input's playing length
    std::string reference;       // as measureQuality takes them
    std::string area;
};

// Encodes again with the picture rate moved by the secant method (at most four tries)
// and keeps the largest file that is no more than half a per cent above the target.
SameSizeRun ffmpegAtSameSize(const SameSizeRequest& request);

} // namespace morabench
