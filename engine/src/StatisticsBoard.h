#pragma once

// The figures the encoding thread publishes and the caller reads at any moment.
// Only the encoding thread changes them; snapshot() may be called from any thread.

#include "TwoPassProgress.h"
#include "moraengine/EngineApi.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace moraengine {

class StatisticsBoard {
public:
    void reset(int32_t referenceBitRate)
    {
        m_twoPass.reset();
        m_writtenMs = 0;
        m_bytes.store(0);
        m_milliseconds.store(0);
        m_currentBitRate.store(0);
        m_referenceBitRate.store(referenceBitRate);
    }

    // From here the duration counts the work of an analysis pass and a final pass over
    // spanMs of media (see TwoPassProgress).
    void countBothPasses(int64_t spanMs, double finalToAnalysisCost)
    {
        m_passesStarted = std::chrono::steady_clock::now();
        m_twoPass.emplace(spanMs, finalToAnalysisCost);
    }
    void setAnalysisReached(int64_t ms)
    {
        if (m_twoPass)
            m_milliseconds.store(m_twoPass->analysisReached(ms), std::memory_order_relaxed);
    }
    void beginFinalPass()
    {
        if (m_twoPass)
            m_twoPass->finalBegins(secondsSincePassesStarted());
    }
    // The media the output file holds so far.
    void setMillisecondsWritten(int64_t ms)
    {
        m_writtenMs = ms;
        const int64_t shown = m_twoPass ? m_twoPass->finalReached(ms, secondsSincePassesStarted()) : ms;
        m_milliseconds.store(shown, std::memory_order_relaxed);
    }
    // The file is done: the duration is again exactly that of the media written.
    void settleDuration()
    {
        m_twoPass.reset();
        m_milliseconds.store(m_writtenMs, std::memory_order_relaxed);
    }
    void setBytesWritten(int64_t bytes) { m_bytes.store(bytes, std::memory_order_relaxed); }
    void setCurrentBitRate(int32_t bps) { m_currentBitRate.store(bps, std::memory_order_relaxed); }

    Statistics snapshot() const
    {
        Statistics s;
        s.bytesWritten = m_bytes.load(std::memory_order_relaxed);
        s.millisecondsWritten = m_milliseconds.load(std::memory_order_relaxed);
        s.currentBitRate = m_currentBitRate.load(std::memory_order_relaxed);
        s.referenceBitRate = m_referenceBitRate.load(std::memory_order_relaxed);
        return s;
    }

private:
    double secondsSincePassesStarted() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_passesStarted).count();
    }

    // The encoding thread's own.
    std::optional<TwoPassProgress> m_twoPass;
    std::chrono::steady_clock::time_point m_passesStarted;
    int64_t m_writtenMs = 0;

    std::atomic<int64_t> m_bytes{0};
    std::atomic<int64_t> m_milliseconds{0};
    std::atomic<int32_t> m_currentBitRate{0};
    std::atomic<int32_t> m_referenceBitRate{0};
};

} // namespace moraengine
