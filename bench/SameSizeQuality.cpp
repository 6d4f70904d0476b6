#include "SameSizeQuality.h"

#include "FfmpegConversion.h"
#include "ProcessRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace morabench {
namespace {

constexpr int kMaximumTries = 4;
constexpr double kSizeSlack = 0.005;  // of the target, above it

int64_t encodeAt(const SameSizeRequest& r, int videoBitRate)
{
    moraengine::ProfileData profile = r.profile;
    profile.video.bitRate = videoBitRate;
    for (const auto& command : ffmpegConversion(profile, r.input, r.output, r.twoPass, r.passLogPrefix,
                                                r.pictureFilters))
        runOrThrow(command);
    return static_cast<int64_t>(std::filesystem::file_size(r.output));
}

} // namespace

SameSizeRun ffmpegAtSameSize(const SameSizeRequest& r)
{
    SameSizeRun best;
    const double limit = r.targetBytes * (1.0 + kSizeSlack);
    double rate = r.profile.video.bitRate;
    double bytes = static_cast<double>(r.ffmpegBytes);
    // The first step takes the excess bytes out of the picture's rate; later steps follow
    // the line through the last two tries, as bytes grow about linearly with the rate.
    double next = rate - (bytes - r.targetBytes) * 8.0 / std::max(r.seconds, 1.0);
    for (int attempt = 0; attempt < kMaximumTries; ++attempt) {
        const int tryRate = static_cast<int>(std::lround(next));
        if (tryRate <= 0)
            break;
        const int64_t got = encodeAt(r, tryRate);
        if (got <= limit && got > best.bytes) {
            best.videoBitRate = tryRate;
            best.bytes = got;
            best.found = true;
            std::filesystem::rename(r.output, r.keptOutput);
        }
        if (std::fabs(got - static_cast<double>(r.targetBytes)) <= r.targetBytes * kSizeSlack / 2 && got <= limit)
            break;
        const double slope = (got - bytes) / (tryRate - rate);
        rate = tryRate;
        bytes = static_cast<double>(got);
        if (!(slope > 0))
            break;
        // Aim a little under the target so that the kept try is not above it.
        next = rate + (r.targetBytes * (1.0 - kSizeSlack / 4) - bytes) / slope;
    }
    if (best.found)
        best.quality = measureQuality(r.keptOutput, r.input, r.profile.video, r.reference, r.area);
    return best;
}

} // namespace morabench
