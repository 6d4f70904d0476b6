#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// The system's requests to end the program (SIGTERM, SIGHUP, the session manager's end of
// the session) close the main window as the user's close does, so that its unload step
// saves the settings, stops a file under way as Stop does and ends a card copy.
//
// The window is closed only where a user's close could reach it: never from inside a
// message box or a dialog, whose caller goes on once the box returns and would find the
// window unloaded under it. A box that is open when the request comes, or that opens
// before the window has closed (a question, the report of settings that could not be
// saved), is answered as Escape answers it (No, OK, Cancel), since nobody may be left to
// answer it; its text goes to the standard error output. Once the boxes' own event loops
// have ended, the window closes. Further requests while this goes on change nothing.
//
// The session manager ends the session by sending the application a Quit event (the X11
// session management's "die"), which Qt would answer by closing every window in no
// particular order; while the window is open such an event becomes a request here.
class ProgramEnding : public QObject {
    Q_OBJECT
public:
    explicit ProgramEnding(QWidget& window, QObject* parent = nullptr);
    ~ProgramEnding() override;
    ProgramEnding(const ProgramEnding&) = delete;
    ProgramEnding& operator=(const ProgramEnding&) = delete;

    // Asks for the window's close. May be called at any time on the window's thread,
    // inside any event loop, any number of times.
    void request();

    bool requested() const { return m_requested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void dismiss(QWidget* box);
    bool windowGone() const;

    QWidget& m_window;
    QTimer m_steps;
    bool m_requested = false;
    bool m_closeSeen = false;
    // Steps still to wait after a box was answered before the window may close.
    int m_settling = 0;
};
