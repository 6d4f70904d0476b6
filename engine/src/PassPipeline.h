#pragma once

// One pass over the input as three stages on their own threads, joined by bounded queues
// (condition variables, no polling): a reader that demuxes and decodes, a converter that
// applies the trim and brings pictures and sound to the profile's form (frame rate, crop,
// scale; sample rate, channels, gain, blocks), and the caller's thread, which encodes.
// Decoding, conversion and the wmv2 encoder (which has no threads of its own) each cost
// about as much as the others, so on two cores the slowest of them sets the pace.

#include "FrameQueue.h"
#include "JobSettings.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace moraengine {

class InputDecoder;

struct PassPlan {
    bool video = false;
    bool audio = false;
    // The sound is silence made here for the pictures' length: the source has none.
    bool silentSound = false;
    double audioGain = 1.0;
    int audioFrameSize = 0;  // samples per block of the audio encoder; 0 for any
};

class PassPipeline {
public:
    // cancel: set by anyone to end reading at once; the pipeline sets it when it gives up.
    PassPipeline(const JobSettings& settings, const PassPlan& plan, std::atomic<bool>& cancel);

    // Hands each converted frame to consume, in order, until the input is done or stop
    // turns true. A failure of any stage is rethrown here, unless stop was set.
    void run(const std::atomic<bool>& stop, const std::function<void(QueuedFrame&)>& consume);

private:
    void read(DecodedQueue& decoded);
    void convert(DecodedQueue& decoded, FrameQueue& converted);
    void checkWholeness(const InputDecoder& decoder) const;

    const JobSettings& m_settings;
    PassPlan m_plan;
    std::atomic<bool>& m_cancel;
};

} // namespace moraengine
