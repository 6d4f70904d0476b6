#include "PictureFitting.h"

#include <algorithm>
#include <cmath>

namespace moraengine {

PicturePlacement placePicture(int sourceWidth, int sourceHeight, AVRational sampleAspect, int frameWidth,
                              int frameHeight, PictureFit fit)
{
    PicturePlacement whole{frameWidth, frameHeight, 0, 0};
    if (fit == PictureFit::Stretch || sourceWidth <= 0 || sourceHeight <= 0)
        return whole;
    if (sampleAspect.num <= 0 || sampleAspect.den <= 0)
        sampleAspect = {1, 1};
    // The handheld shows square pixels, so the frame's shape is its width over its height.
    const double sourceShape = static_cast<double>(sourceWidth) * sampleAspect.num / (static_cast<double>(sourceHeight) * sampleAspect.den);
    const double frameShape = static_cast<double>(frameWidth) / frameHeight;
    // One bar's size, rounded to an even number; at least two lines or columns of picture stay.
    auto evenBar = [](double frameSize, double pictureSize) {
        const long bar = std::lround((frameSize - pictureSize) / 4.0) * 2;
        const long largest = (static_cast<long>(frameSize) - 2) / 4 * 2;
        return static_cast<int>(std::clamp(bar, 0L, largest));
    };
    PicturePlacement placement = whole;
    if (sourceShape > frameShape) {
        placement.y = evenBar(frameHeight, frameWidth / sourceShape);
        placement.height = frameHeight - 2 * placement.y;
    } else {
        placement.x = evenBar(frameWidth, frameHeight * sourceShape);
        placement.width = frameWidth - 2 * placement.x;
    }
    return placement;
}

} // namespace moraengine
