#pragma once

// The figures the encoding thread publishes and the caller reads at any moment.

#include "moraengine/EngineApi.h"

#include <atomic>
#include <cstdint>

namespace moraengine {

class StatisticsBoard {
public:
    void reset(int32_t referenceBitRate)
    {
        m_bytes.store(0);
        m_milliseconds.store(0);
        m_currentBitRate.store(0);
        m_referenceBitRate.store(referenceBitRate);
    }
    void setBytesWritten(int64_t bytes) { m_bytes.store(bytes, std::memory_order_relaxed); }
    void setMillisecondsWritten(int64_t ms) { m_milliseconds.store(ms, std::memory_order_relaxed); }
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
    std::atomic<int64_t> m_bytes{0};
    std::atomic<int64_t> m_milliseconds{0};
    std::atomic<int32_t> m_currentBitRate{0};
    std::atomic<int32_t> m_referenceBitRate{0};
};

} // namespace moraengine
