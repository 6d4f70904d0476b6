#pragma once

#include "moraengine/ProfileData.h"

#include <cstdint>

namespace moraengine {

// How the bits of a profile are shared out. For CBR profiles the whole file, container
// included, lands on the audience total: the streams get what is left after the ASF
// packet and payload headers (and the sound, for the picture).
struct RatePlan {
    int64_t videoBitRate = 0;
    int64_t audioBitRate = 0;
    int packetSize = 0;  // ASF data packet size in bytes
};

// seconds: how much media the file will hold (the rate control's start is spread over it).
RatePlan planRates(const ProfileData& profile, double seconds);

// The size of one coded block of wmav2 sound, as the encoder derives it from its rate.
int wmaBlockBytes(int64_t bitRate, int sampleRate);
int wmaBlockSamples(int sampleRate);

} // namespace moraengine
