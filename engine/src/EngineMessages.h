#pragma once

// The sentences that more than one stage of the engine says: one wording, whichever stage
// meets the fault first.

#include "JobSettings.h"

#include <cstdint>
#include <string>

namespace moraengine {

enum class OutputStep { Created, Written };

// "The disk is full: the output file <path> cannot be created." (or "... written.")
std::string diskFullText(const std::string& outputPath, OutputStep step);

// Seconds with one decimal, rounded to the nearest tenth: lengths of files.
std::string secondsText(int64_t microseconds);

// Seconds with one decimal, the hundredths cut off: trim points, shown no later than
// they were set (1599 ms is "1.5").
std::string trimSecondsText(int64_t milliseconds);

// A file that can be read for less than the length it declares.
std::string endsEarlyText(const std::string& inputPath, int64_t readUs, int64_t declaredUs);

// Throws EngineError when the cropping margins leave nothing of a width x height picture.
void checkCropLeavesPicture(const CropMargins& crop, int width, int height, const std::string& inputPath);

} // namespace moraengine
