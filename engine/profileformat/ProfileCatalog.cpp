/*
 * Supplies the two lists of profiles: the built-in ones, put together in code, and those read from
 * a folder. Folder entries are first filtered and sorted as paths and only then parsed, so the
 * order depends on file names and not on the profile names inside. The built-in profiles do not
 * pass through the checks that readProfileFile makes, so a change to their figures has to keep to
 * the limits of profileProblem by hand.
 */
#include "moraengine/ProfileFormat.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace moraengine {
namespace {

ProfileData videoProfile(std::string name, std::string description, int width, int height, double fps,
                         int videoRate, int audioRate, int sampleRate)
{
    ProfileData p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.mode = RateControl::CBR;
    p.hasVideo = true;
    // The fit is not given and so keeps its default, KeepShape.
    p.video = {width, height, fps, videoRate};
    p.hasAudio = true;
    p.audio = {audioRate, sampleRate, 2};
    // The total is derived, so it cannot drift from its parts: 1000000 + 128000 gives 1128000, the
    // 1128 Kbps in the first built-in name.
    p.audienceBitRate = videoRate + audioRate;
    return p;
}

// hasVideo stays false and the video settings stay at 0, so readers must test the flag before they
// use them.
ProfileData audioProfile(std::string name, std::string description, int audioRate, int sampleRate)
{
    ProfileData p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.mode = RateControl::CBR;
    p.hasAudio = true;
    p.audio = {audioRate, sampleRate, 2};
    p.audienceBitRate = audioRate;
    return p;
}

} // namespace

// The sizes and rates in the names and descriptions are plain text; change them together with the
// figures that follow them.
std::vector<ProfileData> builtinProfiles()
{
    return {
        videoProfile("Video for broadband (640 x 480, 1128 Kbps)",
                     "Video at 640 x 480 and 25 frames per second with near CD quality sound, for playback from a "
                     "local disk or a fast network.",
                     640, 480, 25, 1000000, 128000, 44100),
        videoProfile("Video for portable devices (320 x 240, 350 Kbps)",
                     "Video at 320 x 240 and 20 frames per second with FM radio quality sound.",
                     320, 240, 20, 286000, 64000, 44100),
        audioProfile("Audio CD quality (128 Kbps)", "Stereo sound at 44.1 kHz, close to CD quality.", 128000, 44100),
        audioProfile("Audio FM radio quality (64 Kbps)", "Stereo sound at 44.1 kHz, FM radio quality.", 64000, 44100),
    };
}

// A folder that is missing or cannot be listed gives an empty list, and a listing that breaks off
// keeps the files found so far. Upper case sorts first, so "Zeta.prx" comes before "alpha.prx".
std::vector<ProfileData> loadProfileFolder(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        std::string extension = path.extension().string();
        // Lower case lets ".PRX" match as well. The unsigned char matters: std::tolower is
        // undefined for negative values, which bytes above 127 may be as plain char.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A separate error code, so that an entry whose type cannot be read is skipped without
        // ending the loop.
        std::error_code typeError;
        if (extension == ".prx" && it->is_regular_file(typeError))
            files.push_back(path);
    }
    // Byte order of the names: the same on every run, whatever order the folder lists in.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

    std::vector<ProfileData> profiles;
    for (const std::filesystem::path& file : files) {
        try {
            profiles.push_back(readProfileFile(file.string()));
        } catch (const ProfileFormatError&) {
            // A malformed file must not cost the user the rest of the collection.
        }
    }
    return profiles;
}

} // namespace moraengine
