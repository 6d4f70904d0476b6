#pragma once

#include "moraengine/ProfileData.h"

#include <cstdint>

namespace moraengine {

// Bits per second of the ASF container around the streams of a profile: the packet
// and payload headers of its data packets.
int64_t containerOverheadBitRate(const ProfileData& profile);

// The video stream's rate: for CBR what the audience total leaves after the sound and
// the container, so the whole file lands on the total; for VBR the profile's video rate.
int64_t videoBitRateBudget(const ProfileData& profile);

} // namespace moraengine
