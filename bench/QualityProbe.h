#pragma once

// Picture quality of an encoded file against its source, both brought to the profile's
// size and frame rate the same way: the source through a high-quality scaler (the
// reference), the encoded file as decoded. Measured by the ffmpeg program's ssim and
// psnr filters, so the engine and the ffmpeg program are judged by one yardstick.

#include "moraengine/ProfileData.h"

#include <string>

namespace morabench {

struct Quality {
    double ssim = 0.0;  // "All" of the ssim filter, 1 = identical
    double psnr = 0.0;  // average of the psnr filter, dB
    bool measured = false;
};

// reference: the filters that make the reference from the source, and area: the part of
// the frame that is compared (both as SourcePicture.h gives them); empty for the source
// scaled to the whole frame, all of which is compared.
Quality measureQuality(const std::string& encoded, const std::string& source, const moraengine::VideoSettings& video,
                       const std::string& reference = std::string(), const std::string& area = std::string());

} // namespace morabench
