#pragma once

// The sound of a source that has none: silence in the profile's sound form, laid under
// the pictures as they come, so that the output carries the sound stream its profile
// promises, in step with the picture and interleaved with it in the file.

#include "AudioChain.h"
#include "FfmpegPtr.h"
#include "moraengine/ProfileData.h"

#include <cstdint>

namespace moraengine {

class SilentSound {
public:
    explicit SilentSound(const AudioSettings& target);

    // Pushes silence into the chain until the sound reaches timeUs (microseconds from the
    // trim start, as the pictures count).
    void fillTo(AudioChain& chain, int64_t timeUs);

private:
    int m_sampleRate;
    FramePtr m_block;  // silent samples, handed to the chain a block at a time
    int64_t m_samples = 0;
};

} // namespace moraengine
