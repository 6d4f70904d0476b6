#pragma once

#include "moraengine/EngineApi.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Everything one file's encoding is set up from, in plain values. Paths are host paths.
struct FileSettings {
    QByteArray inputPath;
    QByteArray outputPath;
    int audioPrePass = 0;   // 1: the sound is analysed in a pass of its own first
    int videoPrePass = 0;   // the same for the picture (video runs only)
    // Seconds off the start and off the end of the source; none: the whole file.
    struct Trim {
        qint32 start = 0;
        qint32 end = 0;
    };
    std::optional<Trim> trim;
    std::optional<moraengine::CropMargins> crop;  // none: no margins (video runs only)
};

// One encoder as a file's run drives it: the window's own encoder object or an engine
// encoder of the command. The run calls setUp and probeLength on a thread of their own
// (they read the input, which may take seconds), everything else on the run's thread;
// the two never overlap. Failures throw PlatformError with the text a user reads.
class FileEncoder {
public:
    virtual ~FileEncoder() = default;

    // Called on the run's thread just before setUp and probeLength go to their own: what
    // must not be done off that thread (asking the run's thread's objects) is done here.
    virtual void beforeSetUp(const FileSettings& settings) { (void)settings; }
    // The source's playing length in seconds, as the length probe reads it.
    virtual double probeLength(const QByteArray& source) = 0;
    // Sets the inputs, the passes and the output, lets the encoder inspect the input, then
    // sets the trim marks and crop margins. Returns the source's length in milliseconds.
    virtual qint64 setUp(const FileSettings& settings) = 0;
    // Whether the finished output may replace the file of its name: only that very file
    // (its stamp when the name was chosen), or none.
    virtual void setReplacesOnly(const std::optional<moraengine::FileStamp>& file) = 0;
    virtual void start() = 0;
    // Asks the file to end; returns at once. The stopped state follows.
    virtual void requestStop() = 0;
    virtual moraengine::Statistics statistics() const = 0;
    // After the stopped state: why the file failed (empty when it did not), the hidden
    // file its output was kept in (empty when it took its name), and where its output is
    // (empty when none was written).
    virtual QString lastError() const = 0;
    virtual QByteArray keptOutput() const = 0;
    virtual QByteArray writtenOutput() const = 0;
};
