#pragma once

#include "encode/RunVoice.h"

#include <QEventLoop>
#include <QObject>
#include <functional>
#include <utility>

class FileRun;
class Form1;

// The batch run's wait for the encoder's stopped state. It runs the window's event
// loop meanwhile, so ticks, state events and clicks go on; the waiting process sleeps
// in the event loop and uses no processor time.
//
// One RunWait lives for the whole of a run and marks the window as running; what the run
// says to a screen reader goes through its voice(). It also watches the window: once the
// window is closing (or the application is ending), the wait returns and the run must
// start no further file.
class RunWait : public QObject {
public:
    explicit RunWait(Form1& form);
    ~RunWait() override;
    RunWait(const RunWait&) = delete;
    RunWait& operator=(const RunWait&) = delete;

    // The run under way in this window, or null.
    static RunWait* of(const Form1& form);

    // Returns once blnStopped is true or the window is closing.
    void untilStopped();
    // Returns once done() is true or the window is closing; whatever makes done() true
    // calls wake().
    void untilDone(const std::function<bool()>& done);
    bool windowClosing() const { return m_closing; }

    // The state handler calls this when it has set blnStopped.
    void wake();

    RunVoice& voice() { return m_voice; }
    // The file under way, while one is: the encoder's stopped state and Stop reach it.
    FileRun* file() const { return m_file; }
    void setFile(FileRun* file) { m_file = file; }
    // Stop's handler tells the wait; while a file is waited for, that is the user's Stop
    // of that file (the run itself calls the handler after each file, not waiting).
    void stopClicked()
    {
        if (m_loop.isRunning())
            m_userStopped = true;
    }
    // Whether the user stopped the file just ended; asking clears it for the next file.
    bool takeUserStopped() { return std::exchange(m_userStopped, false); }

    // While the copy step runs, Stop and the window's closing run stop instead of giving
    // the run's controls back: the copy step ends, then gives them back itself.
    void beginCopy(std::function<void()> stop);
    void endCopy();
    // Stop during the copy step: asks the copy to end and returns true. Returns false when
    // no copy runs.
    bool stopCopy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& m_form;
    QEventLoop m_loop;
    bool m_woken = false;
    bool m_closing = false;
    bool m_userStopped = false;
    std::function<void()> m_stopCopy;
    FileRun* m_file = nullptr;
    RunVoice m_voice;
};
