#pragma once

// The ffmpeg program doing the conversion the engine does for a profile: the same
// codecs (wmv2, wmav2), picture size, frame rate, key-frame distance and bit rates.

#include "moraengine/ProfileData.h"

#include <string>
#include <vector>

namespace morabench {

// One command, or two for a two-pass encode (analysis, then the encode). pictureFilters:
// the picture work as ffmpeg filters; empty for the frame rate and a plain scale.
std::vector<std::vector<std::string>> ffmpegConversion(const moraengine::ProfileData& profile,
                                                       const std::string& input, const std::string& output,
                                                       bool twoPass, const std::string& passLogPrefix,
                                                       const std::string& pictureFilters = std::string());

// The frame rate as ffmpeg's filters take it ("25", "30000/1001").
std::string rateText(double framesPerSecond);

} // namespace morabench
