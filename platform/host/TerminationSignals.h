#pragma once

#include <QObject>
#include <cstddef>

class QSocketNotifier;

// SIGTERM and SIGHUP, the ways a desktop, a service manager or a closed terminal asks a
// program to end, turned into a Qt signal on the thread that made this object.
//
// A signal may arrive on any thread, at any moment, so its handler does nothing but write
// the signal's number into one end of a socket pair (write() is async-signal-safe); a
// socket notifier on the other end, served by the event loop, emits terminationRequested.
// The loop sees the request wherever it runs: in the main loop, in a run's wait, or
// inside a message box. The handlers are installed with SA_RESTART, so a system call that
// the signal interrupts on another thread (a read of the encoder's) goes on as before.
//
// One object at a time in a process. Its destructor puts back the dispositions it found.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Whether Ctrl+C (SIGINT) is watched too: a program run from a terminal ends its work
    // cleanly on it; the window leaves it as it is.
    enum class Interrupt { Default, Watched };

    // Throws PlatformError when the socket pair or a handler cannot be set up.
    explicit TerminationSignals(QObject* parent = nullptr, Interrupt interrupt = Interrupt::Default);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // Once for each signal received (SIGTERM, SIGHUP or a watched SIGINT), in the order they came.
    void terminationRequested(int signalNumber);

private:
    void readPending();

    std::size_t m_watchedCount;
    int m_sockets[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
