#pragma once

#include "conversion/FileEncoder.h"

#include <QObject>
#include <memory>

// A file encoder straight on the engine, with host paths as they are: the command's. Its
// state events come from the engine's threads and are handed on through the event loop of
// the thread that made it.
class EngineFileEncoder : public QObject, public FileEncoder {
    Q_OBJECT
public:
    // Makes an encoder of the engine with the group "SG_1", its sources (video first for a
    // profile with video) and the profile. Throws PlatformError.
    EngineFileEncoder(moraengine::Engine& engine, const QByteArray& profilesFolder,
                      const moraengine::ProfileData& profile, QObject* parent = nullptr);
    ~EngineFileEncoder() override;

    double probeLength(const QByteArray& source) override;
    qint64 setUp(const FileSettings& settings) override;
    void setReplacesOnly(const std::optional<moraengine::FileStamp>& file) override;
    void start() override;
    void requestStop() override;
    moraengine::Statistics statistics() const override;
    QString lastError() const override;
    QByteArray keptOutput() const override;
    QByteArray writtenOutput() const override;

signals:
    void stateChanged(int state);

private:
    std::unique_ptr<moraengine::Encoder> m_engine;
    std::shared_ptr<moraengine::SourceGroup> m_group;
    std::shared_ptr<moraengine::Source> m_video;
    std::shared_ptr<moraengine::Source> m_audio;
};

// The engine's failure as the user reads it, the paths in it untouched.
QString engineErrorText(const std::exception& error);
