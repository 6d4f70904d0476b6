// Linked into every test program of the address-sanitizer build.
//
// Qt waits for its own threads (Qt Test's watchdog among them) on a condition that the
// thread signals before its very last clean-up, in which it frees its thread data. A test
// program can therefore leave main while such a thread is still ending; the leak checker,
// which runs at exit, then finds that thread data unreferenced and reports it as lost.
// At exit the program first waits, for a second at most, until its other threads have
// ended, so that only memory that is really lost is reported. A thread still running
// after that (one blocked on purpose by a test) is left as it is.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

int otherThreads()
{
    std::error_code error;
    int threads = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++threads;
    return threads - 1;
}

void waitForEndingThreads()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(1);
    while (otherThreads() > 0 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
}

// Registered after the sanitizer's own exit handler, so it runs before the leak check.
const bool registered = std::atexit(waitForEndingThreads) == 0;

} // namespace
