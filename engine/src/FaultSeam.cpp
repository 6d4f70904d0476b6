/*
 * Keeps the armed faults in process-wide atomics, shared by the thread that arms them and the
 * pipeline threads that meet them. Each fault goes off once: whoever takes it puts the value back
 * to its unarmed state in the same atomic step.
 */
#include "FaultSeam.h"

#include "moraengine/EngineApi.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace moraengine::faults {
namespace {

std::atomic<int> g_armedSite{-1};
std::atomic<int> g_writeError{0};
std::atomic<int> g_slowFinishMs{0};
std::mutex g_messageMutex;
std::string g_message;

} // namespace

void arm(FaultSite site, std::string message)
{
    std::lock_guard lock(g_messageMutex);
    g_message = std::move(message);
    // Stored after the text and under the same lock, so a thread that finds the site armed throws
    // this message and not an earlier one.
    g_armedSite.store(static_cast<int>(site));
}

void armWrite(int error)
{
    g_writeError.store(error);
}

void armSlowFinish(int milliseconds)
{
    g_slowFinishMs.store(milliseconds);
}

void disarm()
{
    g_armedSite.store(-1);
    g_writeError.store(0);
    g_slowFinishMs.store(0);
}

void reach(FaultSite site)
{
    int expected = static_cast<int>(site);
    if (g_armedSite.load(std::memory_order_relaxed) != expected)
        return;
    // Once: the failure ends the pass, and the next file runs clean.
    if (!g_armedSite.compare_exchange_strong(expected, -1))
        return;
    std::lock_guard lock(g_messageMutex);
    throw EngineError(g_message);
}

int writeError()
{
    if (g_writeError.load(std::memory_order_relaxed) == 0)
        return 0;
    // The exchange hands the error to a single caller, even when two pass the load above together;
    // the other gets 0.
    return g_writeError.exchange(0);
}

void finishing()
{
    if (g_slowFinishMs.load(std::memory_order_relaxed) == 0)
        return;
    if (const int milliseconds = g_slowFinishMs.exchange(0))
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace moraengine::faults
