#pragma once

#include "conversion/FileEncoder.h"
#include "platform/encoder/EncoderBinding.h"

#include <QString>
#include <memory>

class DriveMap;

// The encoder of a run with its one source group "SG_1": a video source when the run
// makes video, then the sound source. The window keeps one for its life (rebuilt by
// Reset and the profile list's reload); the command makes one for each file at once.
struct EncoderSet {
    std::shared_ptr<wm::WMEncoder> encoder;
    std::shared_ptr<wm::WMEncSourceGroupCollection> groups;
    std::shared_ptr<wm::WMEncSourceGroup> group;
    std::shared_ptr<wm::WMEncSource> video;   // empty for a sound-only run
    std::shared_ptr<wm::WMEncSource> audio;
};

// The drive the encoder was installed on: that of the machine's Windows directory.
QString encoderInstallDrive(const DriveMap& drives);

// Adds the source group "SG_1" with its sources to an encoder.
void addSourceGroup(EncoderSet& set, bool video);

// The input and the output of a file as the window's encoder objects name them.
struct WindowsPaths {
    QString input;
    QString output;
};

// Sets the sources' input, the pre-processing passes and the output file (the settings'
// host paths as the window names them), lets the encoder inspect the input and check the
// output folder, then sets the trim marks and crop margins. Returns the source's length in
// milliseconds. Throws PlatformError.
qint64 setupEncoderForFile(const EncoderSet& set, const WindowsPaths& paths, const FileSettings& settings);
