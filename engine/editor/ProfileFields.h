#pragma once

// The profile as the editor's entry fields hold it: text as typed, bit rates in Kbps.
// Turning it into a profile checks every field and names the first one that is wrong,
// so the window can say what to correct and put the cursor there.

#include "moraengine/ProfileData.h"

#include <QString>

namespace profileeditor {

enum class Field {
    None,
    Name,
    Description,
    AudienceBitRate,
    Mode,
    Streams,
    Width,
    Height,
    FrameRate,
    VideoBitRate,
    Fit,
    AudioBitRate,
    SampleRate,
    Channels,
};

struct ProfileFields {
    QString name;
    QString description;
    QString audienceKbps;
    moraengine::RateControl mode = moraengine::RateControl::CBR;
    bool hasVideo = false;
    QString width;
    QString height;
    QString frameRate;
    QString videoKbps;
    moraengine::PictureFit fit = moraengine::PictureFit::KeepShape;
    bool hasAudio = false;
    QString audioKbps;
    int sampleRate = 0;
    int channels = 0;
};

struct CheckedProfile {
    moraengine::ProfileData profile;
    Field field = Field::None;   // the field to correct; None when the profile is usable
    QString problem;             // a sentence for the user; empty when usable

    bool usable() const { return problem.isEmpty(); }
};

// Limits of the entries. They lie within what the engine accepts, so a profile that
// passes here also passes the engine's own check.
namespace limits {
inline constexpr int minPictureSize = 16;
inline constexpr int maxPictureSize = 4096;
inline constexpr double minFrameRate = 1.0;
inline constexpr double maxFrameRate = 120.0;
inline constexpr int minVideoKbps = 8;
inline constexpr int maxVideoKbps = 50000;
inline constexpr int minAudioKbps = 24;
inline constexpr int maxAudioKbps = 384;
inline constexpr int minAudienceKbps = 1;
inline constexpr int maxAudienceKbps = 50384;
inline constexpr int maxNameLength = 200;
} // namespace limits

CheckedProfile checkFields(const ProfileFields& fields);
ProfileFields fieldsOf(const moraengine::ProfileData& profile);

// Kbps as the fields show them: 96500 bit/s -> "96.5", 192000 -> "192".
QString kbpsText(int bitsPerSecond);
QString frameRateText(double frameRate);

// A profile for a new entry: what a 320 x 240 handheld plays well.
moraengine::ProfileData defaultProfile();

} // namespace profileeditor
