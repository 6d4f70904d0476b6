#include "moraengine/ProfileFormat.h"

#include <charconv>
#include <cmath>

namespace moraengine {
namespace {

// Kbps with as many decimals as the figure needs: 192000 -> "192", 96500 -> "96.5".
std::string kbpsText(int bitsPerSecond)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bitsPerSecond / 1000.0);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string frameRateText(double frameRate)
{
    char buffer[32];
    const double rounded = std::round(frameRate * 100.0) / 100.0;
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string channelsText(int channels)
{
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
}

} // namespace

// The audience line comes first: readers take the first "Kbps" of the text as the total,
// and a name or description may mention Kbps too.
std::string describeProfile(const ProfileData& profile)
{
    const char* mode = profile.mode == RateControl::CBR ? "CBR" : "VBR";
    std::string text = "Audience:\t" + kbpsText(profile.audienceBitRate) + " Kbps\r\n";
    if (profile.hasVideo) {
        const VideoSettings& v = profile.video;
        text += "Video:\tWindows Media Video 8, " + std::to_string(v.width) + " x " + std::to_string(v.height)
            + ", " + frameRateText(v.frameRate) + " fps, " + kbpsText(v.bitRate) + " Kbps " + mode + ", "
            + (v.fit == PictureFit::Stretch ? "picture stretched to fill the frame" : "picture keeps its shape (black bars)")
            + "\r\n";
    }
    if (profile.hasAudio) {
        const AudioSettings& a = profile.audio;
        text += "Audio:\tWindows Media Audio 2, " + kbpsText(a.bitRate) + " Kbps, "
            + std::to_string(a.sampleRate) + " Hz, " + channelsText(a.channels) + "\r\n";
    }
    text += "Name:\t" + profile.name + "\r\n";
    text += "Description:\t" + profile.description;
    return text;
}

} // namespace moraengine
