#pragma once

// Turns decoded sound into what the profile asks for: sample rate and channels, gaps in
// the source filled so sound stays in step with the picture, an optional gain, cut to
// the trim length, in blocks of the audio encoder's frame size. Times go in as
// microseconds from the trim start; sound before it is cut off exactly.

#include "FfmpegPtr.h"
#include "FilterChain.h"
#include "moraengine/ProfileData.h"

#include <optional>

namespace moraengine {

class AudioChain {
public:
    AudioChain(const AudioSettings& target, double gain, std::optional<int64_t> lengthUs, int frameSize);
    ~AudioChain();
    AudioChain(const AudioChain&) = delete;
    AudioChain& operator=(const AudioChain&) = delete;

    void push(AVFrame* frame, int64_t timeUs);
    // Silence from the end of the sound pushed so far to endUs: a sound that ends before
    // the picture lasts as long as it. Nothing when no sound has come at all.
    void padTo(int64_t endUs);
    void close();
    bool pull(AVFrame* out);

private:
    void build(const AVFrame* first);
    bool matches(const AVFrame* frame) const;
    AVFrame* conformed(AVFrame* frame);

    AudioSettings m_target;
    double m_gain;
    std::optional<int64_t> m_lengthUs;
    int m_frameSize;
    FilterChain m_filters;  // none until the first sound arrives
    int m_sourceRate = 0;
    int m_sourceFormat = -1;
    AVChannelLayout m_sourceLayout{};
    bool m_closed = false;
    int64_t m_pushedEndUs = 0;   // where the sound pushed so far ends
    SwrPtr m_conformer;
    FramePtr m_conformedFrame;
};

} // namespace moraengine
