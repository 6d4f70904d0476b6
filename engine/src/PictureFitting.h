#pragma once

// Where the source picture goes in the profile's frame. Kept in shape, the picture's
// display aspect (width x sample aspect / height, after cropping) decides between bars
// at the top and bottom (letterbox) or at the sides (pillarbox); the picture is as large
// as fits, centred, with bars of an even number of lines or columns, so the half-size
// colour planes of the encoder's pixel format split evenly too. Stretched, or when the
// bars would come to nothing, the picture fills the frame.

#include "moraengine/ProfileData.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace moraengine {

struct PicturePlacement {
    int width = 0;   // of the picture inside the frame
    int height = 0;
    int x = 0;       // the left bar's width
    int y = 0;       // the top bar's height

    bool fillsFrame(int frameWidth, int frameHeight) const { return width == frameWidth && height == frameHeight; }
};

// sampleAspect: the source's; an unknown one (0/1, 0/0) counts as square pixels.
PicturePlacement placePicture(int sourceWidth, int sourceHeight, AVRational sampleAspect, int frameWidth,
                              int frameHeight, PictureFit fit);

} // namespace moraengine
