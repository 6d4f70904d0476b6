#pragma once

#include "conversion/FileProgress.h"
#include "conversion/RunOutputs.h"
#include "encode/RunVoice.h"
#include "encode/WindowFileEncoder.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <utility>

class CopyStep;
class FileRun;
class Form1;

// The window's batch run: every selected file in turn, then the copy to the card. It
// advances on events (a file set up, the encoder's stopped state, a copy done) and never
// waits: Start returns as soon as the run is under way, and the window's events go on.
//
// One run at a time lives in a window, as its child, and marks the window as running;
// what the run says to a screen reader goes through its voice(). A close of the window
// during the run is held back: the file under way is asked to stop, no other starts, and
// the window closes (and unloads) once the run has ended.
class WindowRun : public QObject {
    Q_OBJECT
public:
    WindowRun(Form1& form, const QStringList& sources, float runStartClock, QString runStartDate);
    ~WindowRun() override;

    // The run under way in this window, or null.
    static WindowRun* of(const Form1& form);

    // Begins the first file.
    void start();

    RunVoice& voice() { return m_voice; }
    // The file under way, while one is: the encoder's stopped state and Stop reach it.
    FileRun* file() const { return m_file.get(); }
    // Stop's handler tells the run; while a file is under way, that is the user's Stop of
    // that file (the run itself calls the handler after each file, when none is).
    void stopClicked()
    {
        if (m_file)
            m_userStopped = true;
    }
    // Stop during the copy step: asks the copy to end and returns true. Returns false when
    // no copy runs.
    bool stopCopy();
    bool windowClosing() const { return m_closing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nextFile();
    void fileEnded(const FileOutcome& outcome);
    void afterFiles();
    void end();
    // The run is over: the window is no longer running, and a close held back goes ahead.
    // Returns whether the window is closing.
    bool leave();
    // A failure ends the run: the message, then Stop and Reset give the window back.
    void fail(const QString& description);

    Form1& m_form;
    QStringList m_sources;
    float m_runStartClock;
    QString m_runStartDate;
    RunVoice m_voice;
    std::unique_ptr<RunOutputs> m_outputs;
    std::unique_ptr<WindowFileEncoder> m_encoder;
    std::unique_ptr<FileRun> m_file;
    CopyStep* m_copy = nullptr;
    int m_index = -1;
    int m_number = 0;
    bool m_userStopped = false;
    bool m_closing = false;
    bool m_ended = false;
};
