#pragma once

// MPEG program and transport streams may restart their clock in the middle of a file
// (joined recordings, cell or track boundaries). This turns their time stamps into one
// continuous timeline, so positions and lengths mean the same in every part of the file.

#include <cstdint>
#include <map>

namespace moraengine {

class TimelineUnwrapper {
public:
    // enabled: the container may jump (AVFMT_TS_DISCONT); otherwise times pass unchanged.
    explicit TimelineUnwrapper(bool enabled) : m_enabled(enabled) {}

    // Microseconds in, microseconds out. stepMicroseconds: the packet's duration, used to
    // place the first packet after a jump just after the last one before it.
    int64_t unwrap(int stream, int64_t microseconds, int64_t stepMicroseconds);
    int64_t offset() const { return m_offset; }
    int jumps() const { return m_jumps; }

private:
    struct Last {
        int64_t time;
        int64_t step;
    };
    bool m_enabled;
    int64_t m_offset = 0;
    int m_jumps = 0;
    std::map<int, Last> m_last;
};

} // namespace moraengine
