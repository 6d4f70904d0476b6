#pragma once

// What an output file really holds, found by decoding it with the ffmpeg and ffprobe
// programs, independently of the engine that wrote it.

#include <QImage>
#include <QString>

#include <optional>

namespace moratest {

struct StreamFacts {
    QString codec;
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0;  // decoded frames (pictures or blocks of sound)
};

struct MediaFacts {
    bool readable = false;
    QString error;
    qint64 size = 0;
    double duration = 0.0;  // as the container states it
    std::optional<StreamFacts> video;
    std::optional<StreamFacts> audio;
    // The picture's length: decoded frames at the stream's frame rate.
    double videoSeconds() const { return video && video->frameRate > 0 ? video->frames / video->frameRate : 0.0; }
};

// Decodes every frame (ffprobe -count_frames).
MediaFacts probeMedia(const QString& path);
// Decodes the whole file; empty when it decodes without a single error message.
QString decodeErrors(const QString& path);
// The picture shown at a moment, in RGB; a null image when there is none.
QImage pictureAt(const QString& path, double seconds);
// The loudest sample of the sound in dBFS (0 is full scale); a large negative number for silence.
double peakDecibels(const QString& path);
// The sound's integrated loudness (EBU R 128) in LUFS, as the ffmpeg program measures it;
// -1000 when it cannot be measured.
double integratedLoudness(const QString& path);

} // namespace moratest
