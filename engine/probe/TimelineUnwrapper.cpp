#include "moraengine/TimelineUnwrapper.h"

namespace moraengine {
namespace {
// A stream's own time stamps never step back; a step forward this large is a new
// clock rather than a pause, as the ffmpeg program also assumes (its dts delta threshold).
constexpr int64_t kBackwardLimit = 200'000;
constexpr int64_t kForwardLimit = 10'000'000;
} // namespace

int64_t TimelineUnwrapper::unwrap(int stream, int64_t microseconds, int64_t stepMicroseconds)
{
    if (!m_enabled)
        return microseconds;
    int64_t time = microseconds + m_offset;
    const auto found = m_last.find(stream);
    if (found != m_last.end()) {
        const Last& last = found->second;
        if (time < last.time - kBackwardLimit || time > last.time + kForwardLimit) {
            const int64_t step = last.step > 0 ? last.step : 40'000;
            m_offset += last.time + step - time;
            time = last.time + step;
            ++m_jumps;
        }
    }
    m_last[stream] = {time, stepMicroseconds};
    return time;
}

} // namespace moraengine
