#pragma once

// Pictures that need not be decoded: an MPEG-1/2 B picture is never referred to by
// another picture, so when the frame-rate change would drop it anyway, leaving it
// undecoded changes nothing in the output. The profiles run at 15 to 25 pictures a
// second, DVDs and VCDs carry 25 or 29.97, so a fifth to two fifths of their pictures
// are dropped, most of them B pictures.

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

namespace moraengine {

// True when the packet's pictures are all B pictures, with no sequence or group header
// that later pictures would need.
bool holdsOnlyUnreferencedPictures(const uint8_t* data, int size);

// True when the frame-rate change to outputRate (rounding each picture's time to the
// nearest output picture, the latest picture of a slot shown) would not show a picture at
// timeUs that the next one follows durationUs later. Times count from the trim start; a
// picture before it is shown only when it is the last one before it.
bool rateChangeDrops(int64_t timeUs, int64_t durationUs, AVRational outputRate);

} // namespace moraengine
