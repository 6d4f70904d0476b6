/*
 * Holds the limits that a profile must meet, both when it is read and before it is saved. The
 * checks run in a fixed order and the first broken rule is returned, as a phrase without a capital
 * or full stop because callers set it into a longer sentence. Settings of an absent video or audio
 * part are not looked at.
 */
#include "moraengine/ProfileFormat.h"

#include <algorithm>
#include <array>

namespace moraengine {

// The limits follow what the wmv2 and wmav2 encoders accept, so a profile that passes
// here never fails later when the encoders are opened.
std::string profileProblem(const ProfileData& profile)
{
    if (profile.name.empty())
        return "the profile has no name";
    if (!profile.hasVideo && !profile.hasAudio)
        return "the profile has neither video nor audio";
    if (profile.audienceBitRate <= 0)
        return "the audience bit rate must be above 0";
    if (profile.hasVideo) {
        const VideoSettings& v = profile.video;
        if (v.width < 16 || v.width > 4096 || v.height < 16 || v.height > 4096)
            return "the video size must lie between 16 and 4096 pixels";
        if (v.width % 2 != 0 || v.height % 2 != 0)
            return "the video width and height must be even";
        // Written as a negated range so that NaN is refused too: each comparison with it is false.
        if (!(v.frameRate >= 1.0 && v.frameRate <= 120.0))
            return "the frame rate must lie between 1 and 120";
        // Limits are in bits per second, the message in Kbps: 8000 is 8 Kbps.
        if (v.bitRate < 8000 || v.bitRate > 50000000)
            return "the video bit rate must lie between 8 and 50000 Kbps";
    }
    if (profile.hasAudio) {
        const AudioSettings& a = profile.audio;
        static constexpr std::array<int, 7> rates = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
        // Only an exact match passes; 44000 is refused, not rounded to 44100.
        if (std::find(rates.begin(), rates.end(), a.sampleRate) == rates.end())
            return "the audio sample rate is not one of 8000, 11025, 16000, 22050, 32000, 44100, 48000 Hz";
        if (a.channels != 1 && a.channels != 2)
            return "the audio must have 1 or 2 channels";
        if (a.bitRate < 24000 || a.bitRate > 384000)
            return "the audio bit rate must lie between 24 and 384 Kbps";
    }
    return {};
}

} // namespace moraengine
