#include "platform/host/TerminationSignals.h"

#include "platform/PlatformError.h"

#include <QSocketNotifier>

#include <cerrno>
#include <iterator>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGINT last: only a program of the terminal (the command line) watches it; the window
// leaves Ctrl+C in its terminal as it is.
constexpr int watchedSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler's end of the socket pair; -1 while no object watches.
volatile sig_atomic_t handlerSocket = -1;

// What the signals did before the object installed its handler, put back by its destructor.
struct sigaction previousActions[std::size(watchedSignals)];

extern "C" void onTerminationSignal(int signalNumber)
{
    // Only async-signal-safe calls here. A full socket means requests are waiting already.
    const int savedErrno = errno;
    const int socket = handlerSocket;
    if (socket >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(socket, &number, 1);
    }
    errno = savedErrno;
}

PlatformError setUpFailure(const char* step)
{
    return PlatformError(QStringLiteral("The end of the session cannot be watched (%1): %2")
                             .arg(QLatin1String(step), qt_error_string(errno)));
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent, Interrupt interrupt)
    : QObject(parent), m_watchedCount(interrupt == Interrupt::Watched ? std::size(watchedSignals)
                                                                       : std::size(watchedSignals) - 1)
{
    if (handlerSocket >= 0)
        throw PlatformError(QStringLiteral("The end of the session is watched already."));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets) != 0)
        throw setUpFailure("socketpair");
    handlerSocket = m_sockets[1];

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < m_watchedCount; ++index)
        sigaddset(&action.sa_mask, watchedSignals[index]);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < m_watchedCount; ++index) {
        if (::sigaction(watchedSignals[index], &action, &previousActions[index]) != 0) {
            const PlatformError failure = setUpFailure("sigaction");
            for (std::size_t installed = 0; installed < index; ++installed)
                ::sigaction(watchedSignals[installed], &previousActions[installed], nullptr);
            handlerSocket = -1;
            ::close(m_sockets[0]);
            ::close(m_sockets[1]);
            throw failure;
        }
    }

    m_notifier = new QSocketNotifier(m_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers go before the socket they write to.
    for (std::size_t index = 0; index < m_watchedCount; ++index)
        ::sigaction(watchedSignals[index], &previousActions[index], nullptr);
    handlerSocket = -1;
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void TerminationSignals::readPending()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t count = ::read(m_sockets[0], numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        for (ssize_t index = 0; index < count; ++index)
            emit terminationRequested(numbers[index]);
    }
}
