#pragma once

#include "cli/ConvertOptions.h"
#include "conversion/FileSetup.h"
#include "conversion/RunOutputs.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

class Clock;
class ConvertReport;
class DriveMap;
class MediaPlayer;

// The files of one command, converted with up to `jobs` encoders at once on the thread of
// the event loop; each encoder's state events and a one-second tick drive it, as they
// drive the window's run. Every file is set up, named and placed as the window does it.
class ConvertRun : public QObject {
    Q_OBJECT
public:
    ConvertRun(const DriveMap& drives, Clock& clock, ConvertReport& report, const ConvertOptions& options,
               std::shared_ptr<wm::WMEncProfile> profile, QObject* parent = nullptr);
    ~ConvertRun() override;

    // Makes the encoders and starts the first files; finished follows, also when nothing
    // could start.
    void start();
    // Ctrl+C or SIGTERM: the files under way are stopped as the window's Stop stops them
    // (the part done is kept), and no other file starts.
    void stop();

signals:
    // 0: every file converted; 1: a file failed; 130: stopped.
    void finished(int exitStatus);

private:
    struct Slot;
    struct Source {
        QString host;       // as given, made absolute
        QString windows;    // through the drive map
        QString outputHost; // once named
    };

    void startNextFile(Slot& slot);
    void startFile(Slot& slot, int index);
    void fileStopped(Slot& slot);
    void tick();
    void finishWhenIdle();
    void fail(int index, const QString& message);
    // A message of the encoder, with the Windows paths of the file's names turned back
    // into the host paths the user gave.
    QString hostText(int index, QString message) const;

    const DriveMap& m_drives;
    Clock& m_clock;
    ConvertReport& m_report;
    ConvertOptions m_options;
    std::shared_ptr<wm::WMEncProfile> m_profile;
    bool m_video;
    QString m_outputFolderHost;      // -o made absolute; empty: beside each source
    QString m_outputFolderWindows;
    std::vector<Source> m_sources;
    std::unique_ptr<RunOutputs> m_outputs;
    std::vector<std::unique_ptr<Slot>> m_slots;
    int m_next = 0;
    bool m_stopping = false;
    bool m_anyFailed = false;
    bool m_finished = false;
    QTimer m_ticker;
};
