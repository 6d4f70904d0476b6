#include "PictureTurn.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdio>

namespace moraengine {

PictureTurn pictureTurnOf(const int32_t* matrix)
{
    if (!matrix)
        return {};
    // The matrix says how far the stored picture is turned counter-clockwise; the picture is
    // turned back clockwise by that much.
    const double angle = av_display_rotation_get(matrix);
    if (std::isnan(angle))
        return {};
    double theta = -std::round(angle);
    theta -= 360.0 * std::floor(theta / 360.0 + 0.9 / 360.0);
    if (std::fabs(theta - 90.0) < 1.0)
        return {matrix[3] > 0 ? "transpose=cclock_flip" : "transpose=clock", true};
    if (std::fabs(theta - 270.0) < 1.0)
        return {matrix[3] < 0 ? "transpose=clock_flip" : "transpose=cclock", true};
    if (std::fabs(theta - 180.0) < 1.0) {
        std::string steps;
        if (matrix[0] < 0)
            steps = "hflip";
        if (matrix[4] < 0)
            steps += std::string(steps.empty() ? "" : ",") + "vflip";
        return {steps, false};
    }
    if (std::fabs(theta) < 1.0)
        return {matrix[4] < 0 ? "vflip" : "", false};
    // Any other angle: turned within the same frame, the corners cut off, as players do.
    char step[64];
    std::snprintf(step, sizeof step, "rotate=%f*PI/180", theta);
    return {step, false};
}

PictureTurn pictureTurnOf(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    return pictureTurnOf(reinterpret_cast<const int32_t*>(data));
}

} // namespace moraengine
