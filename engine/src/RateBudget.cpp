#include "RateBudget.h"

#include <algorithm>
#include <cmath>

namespace moraengine {
namespace {
// FFmpeg's ASF muxer writes data packets of this size, each with a packet header, and a
// payload header for every piece of a frame it holds.
constexpr double kPacketBytes = 3200.0;
constexpr double kPacketHeaderBytes = 12.0;
constexpr double kPayloadHeaderBytes = 17.0;

double audioPacketsPerSecond(const AudioSettings& audio)
{
    // wmav2 codes blocks of 512, 1024 or 2048 samples depending on the sample rate.
    const int block = audio.sampleRate <= 16000 ? 512 : audio.sampleRate <= 22050 ? 1024 : 2048;
    return static_cast<double>(audio.sampleRate) / block;
}
} // namespace

int64_t containerOverheadBitRate(const ProfileData& profile)
{
    const double bytesPerSecond = profile.audienceBitRate / 8.0;
    const double packets = bytesPerSecond / kPacketBytes;
    double payloads = packets;  // a frame split across packets adds a payload per packet
    if (profile.hasVideo)
        payloads += profile.video.frameRate;
    if (profile.hasAudio)
        payloads += audioPacketsPerSecond(profile.audio);
    return static_cast<int64_t>(std::llround((packets * kPacketHeaderBytes + payloads * kPayloadHeaderBytes) * 8.0));
}

int64_t videoBitRateBudget(const ProfileData& profile)
{
    if (profile.mode == RateControl::VBR)
        return profile.video.bitRate;
    const int64_t audio = profile.hasAudio ? profile.audio.bitRate : 0;
    const int64_t left = profile.audienceBitRate - audio - containerOverheadBitRate(profile);
    // A profile whose total leaves the picture almost nothing still gets a watchable rate.
    return std::max<int64_t>(left, std::max<int64_t>(8000, profile.video.bitRate / 4));
}

} // namespace moraengine
