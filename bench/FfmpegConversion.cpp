/*
 * Turns an encoding profile into argument lists for the ffmpeg program, without running anything.
 * The picture and sound options are built first, each only if the profile has that part, and then
 * joined into one command or two. In a two-pass run both commands share the log prefix and must
 * run in the returned order, because the second reads the statistics that the first writes.
 */
#include "FfmpegConversion.h"

#include <cmath>
#include <cstdio>

namespace morabench {

std::string rateText(double framesPerSecond)
{
    // Rates of the NTSC family go out as exact fractions: 29.97 lies within 0.005 of 30000/1001
    // (29.97003) and gives "30000/1001", while 25 matches no base and is printed as "25".
    for (const int base : {24, 30, 60}) {
        if (std::fabs(framesPerSecond - base * 1000.0 / 1001.0) < 0.005)
            return std::to_string(base * 1000) + "/1001";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", framesPerSecond);
    return text;
}

std::vector<std::vector<std::string>> ffmpegConversion(const moraengine::ProfileData& profile,
                                                       const std::string& input, const std::string& output,
                                                       bool twoPass, const std::string& passLogPrefix,
                                                       const std::string& pictureFilters)
{
    const std::vector<std::string> start{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", input};
    std::vector<std::string> video;
    if (profile.hasVideo) {
        // Four seconds of pictures, rounded to a whole count: 29.97 * 4 = 119.88 gives 120.
        const int gop = static_cast<int>(std::lround(profile.video.frameRate * 4));  // as the engine keys
        const std::string filters = !pictureFilters.empty() ? pictureFilters
            : "fps=" + rateText(profile.video.frameRate) + ",scale=" + std::to_string(profile.video.width) + ":"
                + std::to_string(profile.video.height);
        video = {"-map", "0:v:0", "-vf", filters,
                 "-c:v", "wmv2", "-b:v", std::to_string(profile.video.bitRate), "-g", std::to_string(gop)};
    }
    std::vector<std::string> audio;
    if (profile.hasAudio) {
        audio = {"-map", "0:a:0", "-c:a", "wmav2", "-b:a", std::to_string(profile.audio.bitRate), "-ar",
                 std::to_string(profile.audio.sampleRate), "-ac", std::to_string(profile.audio.channels)};
    }

    std::vector<std::vector<std::string>> commands;
    // A sound-only profile gets a single command even when twoPass is set, as there is no picture
    // to analyse.
    if (twoPass && profile.hasVideo) {
        std::vector<std::string> analysis = start;
        analysis.insert(analysis.end(), video.begin(), video.end());
        // The analysis leaves only its log behind: sound is off and the null muxer discards the
        // encoded pictures.
        analysis.insert(analysis.end(), {"-pass", "1", "-passlogfile", passLogPrefix, "-an", "-f", "null", "-"});
        commands.push_back(analysis);
    }
    std::vector<std::string> encode = start;
    encode.insert(encode.end(), video.begin(), video.end());
    if (twoPass && profile.hasVideo)
        encode.insert(encode.end(), {"-pass", "2", "-passlogfile", passLogPrefix});
    encode.insert(encode.end(), audio.begin(), audio.end());
    encode.insert(encode.end(), {"-f", "asf", output});
    commands.push_back(encode);
    return commands;
}

} // namespace morabench
