#pragma once

#include "conversion/FileEncoder.h"
#include "conversion/FileSetup.h"

class DriveMap;
class MediaPlayer;

// The window's own encoder object, its sources and its media player as a file's run
// drives them. The run speaks host paths; the window's objects take Windows paths, which
// are worked out through the drive map on the window's thread, before the input is read
// on the run's reading thread.
class WindowFileEncoder : public FileEncoder {
public:
    WindowFileEncoder(EncoderSet set, const DriveMap& drives, const MediaPlayer& player);

    void beforeSetUp(const FileSettings& settings) override;
    double probeLength(const QByteArray& source) override;
    qint64 setUp(const FileSettings& settings) override;
    void setReplacesOnly(const std::optional<moraengine::FileStamp>& file) override;
    void start() override;
    void requestStop() override;
    moraengine::Statistics statistics() const override;
    QString lastError() const override;
    QByteArray keptOutput() const override;
    QByteArray writtenOutput() const override;

private:
    EncoderSet m_set;
    const DriveMap& m_drives;
    const MediaPlayer& m_player;
    QString m_inputWindows;
    QString m_outputWindows;
    QString m_writtenWindows;
};
