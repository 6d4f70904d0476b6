#pragma once

#include "conversion/FileEncoder.h"
#include "conversion/FileProgress.h"
#include "conversion/RunOutputs.h"

#include <QElapsedTimer>
#include <QObject>
#include <thread>

// One file of a run, from its output's name to its outcome, on the thread of an event
// loop that it never blocks: what reads the input (the length probe, the encoder's
// inspection) and what reads the output at the end runs on a thread of its own, the
// encoder's stopped state ends the file, and Stop only asks. The window's batch and the
// command both convert their files through it; each shows the figures its own way.
class FileRun : public QObject {
    Q_OBJECT
public:
    FileRun(FileEncoder& encoder, RunOutputs& outputs, int index, QObject* parent = nullptr);
    ~FileRun() override;  // waits for a read under way; the encoder's file is its owner's

    // Chooses and reserves the output's name in the folder and returns its path. Throws
    // PlatformError when no name is free.
    QByteArray chooseName(const QByteArray& source, const QByteArray& outputFolder);
    // Sets the encoder up for the file (the output path is the chosen one) off this
    // thread, then starts it: aboutToStart and started, or finished, follow.
    void setUpAndStart(FileSettings settings);
    // Whether the file should measure its output's playing length when it ends.
    void setMeasuresOutput(bool measures) { m_measuresOutput = measures; }

    // Asks the file to end: before the encoder has started it does not start; while it
    // encodes, the encoder is asked to stop (the part done is kept). Returns at once.
    void requestStop();
    // The owner calls this whenever its encoder reports the stopped state.
    void encoderStopped();

    bool encoding() const { return m_phase == Phase::Encoding; }
    bool stopRequested() const { return m_stopRequested; }
    int index() const { return m_index; }
    QByteArray source() const { return m_settings.inputPath; }
    QByteArray outputPath() const { return m_outputs.outputPathFor(m_index); }
    // Known once the file is set up.
    qint64 sourceMilliseconds() const { return m_sourceMilliseconds; }
    double playerSeconds() const { return m_playerSeconds; }
    // The figures of the file under way; throws PlatformError when the encoder cannot
    // deliver them.
    FileProgress progress() const;

signals:
    // Set up; the encoder starts right after (the window notes its start time here).
    void aboutToStart();
    void started();
    // The file has ended, however it ended; the run is done with it.
    void finished(const FileOutcome& outcome);

private:
    enum class Phase { Named, SettingUp, Encoding, Measuring, Ended };

    void setUpDone(const QString& failure);
    void end(FileOutcome outcome);
    // Runs work on the reading thread and then done on this object's thread.
    void offThread(std::function<void()> work, std::function<void()> done);

    FileEncoder& m_encoder;
    RunOutputs& m_outputs;
    int m_index;
    FileSettings m_settings;
    Phase m_phase = Phase::Named;
    bool m_stopRequested = false;
    bool m_measuresOutput = false;
    qint64 m_sourceMilliseconds = 0;
    double m_playerSeconds = 0.0;
    QElapsedTimer m_clock;
    std::thread m_reader;
};
