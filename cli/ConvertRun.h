#pragma once

#include "cli/ConvertOptions.h"
#include "conversion/RunOutputs.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class ConvertReport;
class EngineFileEncoder;
class FileRun;
struct FileOutcome;

namespace moraengine {
class Engine;
struct ProfileData;
}

// The files of one command, converted with up to `jobs` engine encoders at once, each
// file by a FileRun as the window converts its files; the encoders' state events and a
// one-second tick drive it. Nothing here waits: the event loop goes on throughout.
class ConvertRun : public QObject {
    Q_OBJECT
public:
    ConvertRun(moraengine::Engine& engine, const QByteArray& profilesFolder, const moraengine::ProfileData& profile,
               ConvertReport& report, const ConvertOptions& options, QObject* parent = nullptr);
    ~ConvertRun() override;

    // Makes the encoders and starts the first files; finished follows, also when nothing
    // could start.
    void start();
    // Ctrl+C or SIGTERM: the files under way are asked to stop as the window's Stop stops
    // them (the part done is kept), and no other file starts.
    void stop();

signals:
    // 0: every file converted; 1: a file failed; 130: stopped.
    void finished(int exitStatus);

private:
    struct Slot;

    void startNextFile(Slot& slot);
    void fileEnded(Slot& slot, const FileOutcome& outcome);
    void tick();
    void finishWhenIdle();

    moraengine::Engine& m_engine;
    QByteArray m_profilesFolder;
    std::unique_ptr<moraengine::ProfileData> m_profile;
    ConvertReport& m_report;
    ConvertOptions m_options;
    QList<QByteArray> m_sources;    // as given, made absolute
    QByteArray m_outputFolder;      // -o made absolute; empty: beside each source
    std::unique_ptr<RunOutputs> m_outputs;
    std::vector<std::unique_ptr<Slot>> m_slots;
    int m_next = 0;
    bool m_stopping = false;
    bool m_anyFailed = false;
    bool m_finished = false;
    QTimer m_ticker;
};
