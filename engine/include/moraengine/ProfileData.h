#pragma once

// One encoder profile: what a .prx file holds. Bit rates are bits per second.

#include <string>

namespace moraengine {

enum class RateControl { CBR, VBR };

// How the source picture meets the profile's frame: keeping its display shape inside the
// frame, with centred black bars where the shapes differ, or stretched to fill it.
enum class PictureFit { KeepShape, Stretch };

struct VideoSettings {
    int width = 0;
    int height = 0;
    double frameRate = 0.0;  // frames per second, may be fractional (29.97)
    int bitRate = 0;
    PictureFit fit = PictureFit::KeepShape;

    bool operator==(const VideoSettings&) const = default;
};

struct AudioSettings {
    int bitRate = 0;
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioSettings&) const = default;
};

struct ProfileData {
    std::string name;
    std::string description;
    int audienceBitRate = 0;  // the total the output is sized to
    RateControl mode = RateControl::CBR;
    bool hasVideo = false;
    VideoSettings video;
    bool hasAudio = false;
    AudioSettings audio;

    bool operator==(const ProfileData&) const = default;
};

} // namespace moraengine
