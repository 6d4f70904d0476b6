/*
 * Builds sentences and number texts shared by the engine's stages, and refuses crops that leave no
 * picture.
 */
#include "EngineMessages.h"

#include "moraengine/EngineApi.h"

#include <cstdio>

namespace moraengine {

std::string diskFullText(const std::string& outputPath, OutputStep step)
{
    return "The disk is full: the output file " + outputPath
           + (step == OutputStep::Created ? " cannot be created." : " cannot be written.");
}

std::string secondsText(int64_t microseconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", microseconds / 1e6);
    return buffer;
}

std::string trimSecondsText(int64_t milliseconds)
{
    // Whole-number division cuts instead of rounding: 59960 gives 59 and 960 / 100 = 9, so "59.9",
    // never "60.0". It expects zero or more, since a negative remainder would put a second minus
    // sign after the point.
    return std::to_string(milliseconds / 1000) + "." + std::to_string((milliseconds % 1000) / 100);
}

std::string endsEarlyText(const std::string& inputPath, int64_t readUs, int64_t declaredUs)
{
    return "The input file " + inputPath + " ends early: only " + secondsText(readUs) + " of its "
           + secondsText(declaredUs) + " seconds can be read. It may be cut off or damaged.";
}

void checkCropLeavesPicture(const CropMargins& crop, int width, int height, const std::string& inputPath)
{
    // Equality is refused too: at width 320, margins of 160 and 160 leave no column, while 160 and
    // 159 leave one.
    if (crop.left + crop.right >= width || crop.top + crop.bottom >= height)
        throw EngineError("The cropping margins leave nothing of the " + std::to_string(width) + " x "
                          + std::to_string(height) + " picture of " + inputPath + ".");
}

} // namespace moraengine
