#include "RateBudget.h"

#include <algorithm>
#include <cmath>

namespace moraengine {
namespace {

// FFmpeg's ASF muxer: each data packet starts with a 12-byte header, each piece of a
// frame in it with a 17-byte payload header. Pictures are split across packets; sound
// blocks are not, and a block that does not fit ends the packet, padded.
constexpr int kPacketHeaderBytes = 12;
constexpr int kPayloadHeaderBytes = 17;
constexpr int kDefaultPacketBytes = 3200;
// Measured on the shipped profiles: the padding before sound blocks that did not fit.
constexpr double kPaddingShare = 0.009;
// The picture's rate control keeps to its target over a file, except that it begins with
// its buffer partly full and spends that once: measured on DVD pictures of 60, 300 and 900
// seconds, as much as about 0.6 s of the picture's rate, whatever the length.
constexpr double kRateControlStartSeconds = 0.6;
constexpr int64_t kMinimumAudioBitRate = 24000;  // below this wmav2 refuses to open

} // namespace

int wmaBlockSamples(int sampleRate)
{
    return sampleRate <= 16000 ? 512 : sampleRate <= 22050 ? 1024 : 2048;
}

int wmaBlockBytes(int64_t bitRate, int sampleRate)
{
    return static_cast<int>(bitRate * wmaBlockSamples(sampleRate) / (static_cast<int64_t>(sampleRate) * 8));
}

namespace {

// Sound alone: packets sized to hold a whole number of blocks waste nothing on padding.
RatePlan planAudioOnly(const ProfileData& profile)
{
    const AudioSettings& audio = profile.audio;
    const double blocksPerSecond = static_cast<double>(audio.sampleRate) / wmaBlockSamples(audio.sampleRate);
    auto blocksPerPacket = [](int blockBytes) {
        return std::max(1, (kDefaultPacketBytes - kPacketHeaderBytes) / (blockBytes + kPayloadHeaderBytes));
    };

    int blockBytes = wmaBlockBytes(audio.bitRate, audio.sampleRate);
    if (profile.mode == RateControl::CBR) {
        for (int round = 0; round < 2; ++round) {
            const int perPacket = blocksPerPacket(blockBytes);
            const double totalPerBlock = profile.audienceBitRate / 8.0 / blocksPerSecond;
            blockBytes = static_cast<int>(std::floor(totalPerBlock - kPayloadHeaderBytes
                                                     - static_cast<double>(kPacketHeaderBytes) / perPacket));
        }
        blockBytes = std::max(blockBytes, wmaBlockBytes(kMinimumAudioBitRate, audio.sampleRate) + 1);
    }
    RatePlan plan;
    // The smallest rate whose block is exactly blockBytes.
    plan.audioBitRate = profile.mode == RateControl::CBR
        ? (static_cast<int64_t>(blockBytes) * audio.sampleRate * 8 + wmaBlockSamples(audio.sampleRate) - 1)
            / wmaBlockSamples(audio.sampleRate)
        : audio.bitRate;
    const int perPacket = blocksPerPacket(blockBytes);
    plan.packetSize = kPacketHeaderBytes + perPacket * (blockBytes + kPayloadHeaderBytes);
    return plan;
}

} // namespace

RatePlan planRates(const ProfileData& profile, double seconds)
{
    if (!profile.hasVideo)
        return planAudioOnly(profile);

    RatePlan plan;
    plan.packetSize = kDefaultPacketBytes;
    plan.audioBitRate = profile.hasAudio ? profile.audio.bitRate : 0;
    if (profile.mode == RateControl::VBR) {
        plan.videoBitRate = profile.video.bitRate;
        return plan;
    }
    const double bytesPerSecond = profile.audienceBitRate / 8.0;
    const double packets = bytesPerSecond / kDefaultPacketBytes;
    double payloads = packets + profile.video.frameRate;  // a split picture adds a payload per packet
    if (profile.hasAudio)
        payloads += static_cast<double>(profile.audio.sampleRate) / wmaBlockSamples(profile.audio.sampleRate);
    const double overhead = (packets * kPacketHeaderBytes + payloads * kPayloadHeaderBytes) * 8.0
        + profile.audienceBitRate * kPaddingShare;
    double left = profile.audienceBitRate - plan.audioBitRate - overhead;
    if (seconds > 0)
        left *= seconds / (seconds + kRateControlStartSeconds);
    // A profile whose total leaves the picture almost nothing still gets a watchable rate.
    plan.videoBitRate = std::max<int64_t>(std::llround(left), std::max<int64_t>(8000, profile.video.bitRate / 4));
    return plan;
}

} // namespace moraengine
