/*
 * Scores an encoded file by having ffmpeg compare it with a reference made from the source, then
 * picking the two averages out of ffmpeg's log.
 */
#include "QualityProbe.h"

#include "FfmpegConversion.h"
#include "ProcessRun.h"

#include <cstdlib>

namespace morabench {
namespace {

// The number after the last occurrence of key in text, or 0.
double numberAfter(const std::string& text, const std::string& key)
{
    // The last occurrence is taken because the filters print their summary at the end of the log,
    // after anything else that might contain the key.
    const std::size_t at = text.rfind(key);
    return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

} // namespace

Quality measureQuality(const std::string& encoded, const std::string& source, const moraengine::VideoSettings& video,
                       const std::string& reference, const std::string& area)
{
    const std::string size = std::to_string(video.width) + ":" + std::to_string(video.height);
    const std::string made = !reference.empty() ? reference
        : "fps=fps=" + rateText(video.frameRate) + ":start_time=0:round=near,scale=" + size
            + ":flags=lanczos+accurate_rnd+full_chroma_int,setsar=1,format=yuv420p";
    const std::string cut = area.empty() ? std::string() : "," + area;
    // Both inputs are shifted to start at time zero so that their pictures pair up. Each side is
    // split because ssim and psnr each consume a stream of their own. The cut comes after the
    // reference is scaled, so it uses the same coordinates on both sides.
    const std::string graph = "[0:v]setpts=PTS-STARTPTS" + cut + ",split[e1][e2];"
                              "[1:v]setpts=PTS-STARTPTS,"
        + made + cut + ",split[r1][r2];[e1][r1]ssim;[e2][r2]psnr";
    // No "-v error" here: the summaries are written to standard error at the info level and would
    // be suppressed.
    const ProcessOutcome outcome = runOrThrow(
        {"ffmpeg", "-nostdin", "-hide_banner", "-i", encoded, "-i", source, "-lavfi", graph, "-f", "null", "-"});
    Quality quality;
    quality.ssim = numberAfter(outcome.errors, "All:");
    quality.psnr = numberAfter(outcome.errors, "average:");
    quality.measured = quality.ssim > 0.0;
    return quality;
}

} // namespace morabench
