#pragma once

// Small media files for tests, made with the ffmpeg program on first use and kept in
// the build tree ($MORA_TEST_BUILD_DIR/test-fixtures), so later tests and runs reuse
// them. Safe when several test programs ask for the same file at once.

#include <QString>

namespace moratest {

enum class Fixture {
    VcdDat,          // MPEG-1 system stream as on a VCD: 352x240 at 29.97 fps, MP2 sound, 4 s
    DvdVob,          // MPEG-2 program stream as on a DVD: 720x576 at 25 fps, AC-3 sound, 4 s
    Avi,             // MPEG-4 Part 2 picture with PCM sound, 320x240 at 25 fps, 4 s
    Wmv,             // Windows Media Video 8 and Audio 2 in ASF, 320x240 at 25 fps, 4 s
    Wav,             // PCM stereo at 44.1 kHz, 4 s, a tone peaking at about -9 dBFS
    Mp3,             // MP3 stereo at 44.1 kHz, 4 s
    BorderedVideo,   // 320x240 AVI: grey picture inside red borders, 40 px left and right, 30 px top and bottom; 3 s
    SilentVideo,     // AVI with a picture and no sound, 3 s
    RampVideo,       // 320x240 AVI at 25 fps whose grey level rises by 60 every second (0 at 0 s), with sound; 4 s
    JoinedMpeg,      // two 3 s MPEG-1 program streams joined byte for byte: 6 s whose headers tell 3 s
    TruncatedAvi,    // the AVI cut off after 45 % of its bytes
    CorruptAvi,      // the AVI with noise over its last 65 %
    NotMedia,        // a text file named like a video (notes.mpg)
    LongVob,         // 60 s MPEG-2 program stream at 352x288, 25 fps, MP2 sound
    HdVob,           // 40 s MPEG-2 program stream at 1920x1080, 25 fps, MP2 sound: seconds to convert, so
                     // that a test can act while it is under way in another process
    SilentMpeg,      // MPEG-1 program stream with a picture and no sound, 352x288 at 25 fps, 3 s
    SilentWmv,       // Windows Media Video 8 in ASF with no sound, 320x240 at 25 fps, 3 s
};

// The folder in the build tree that keeps the fixtures made on first use, made if
// needed; `family` names a subfolder of it for one family of fixtures ("bad-inputs-1").
QString fixtureFolder(const QString& family = QString());

// The host path of the fixture, made if needed. Throws std::runtime_error when the
// ffmpeg program cannot make it.
QString mediaFixture(Fixture fixture);

// Length of the fixture's content in seconds, as it was made.
double fixtureSeconds(Fixture fixture);

} // namespace moratest
