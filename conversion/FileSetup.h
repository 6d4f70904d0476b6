#pragma once

#include "platform/encoder/EncoderBinding.h"

#include <QString>
#include <memory>
#include <optional>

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

// Seconds off the start and off the end of a source, as the trim boxes take them.
struct TrimSeconds {
    qint16 start = 0;
    qint16 end = 0;
};

// Pixels cropped at each edge of the source picture, as the crop boxes take them.
struct CropMargins {
    qint16 top = 0;
    qint16 bottom = 0;
    qint16 left = 0;
    qint16 right = 0;
};

// Which streams are analysed in a pass of their own before the encoding pass.
struct PrePasses {
    int audio = 0;
    int video = 0;
};

// Everything one file's encoding is set up from, in plain values.
struct FileSettings {
    QString inputPath;     // Windows paths
    QString outputPath;
    PrePasses prePasses;
    std::optional<TrimSeconds> trim;     // none: the whole file
    std::optional<CropMargins> crop;     // none: no margins (video only)
};

// Sets the sources' input, the pre-processing passes and the output file, lets the
// encoder inspect the input and check the output folder, then sets the trim marks and
// crop margins. Returns the source's length in whole seconds. Throws PlatformError.
qint32 setupEncoderForFile(const EncoderSet& set, const FileSettings& settings);
