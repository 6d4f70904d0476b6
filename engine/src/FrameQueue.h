#pragma once

#include "BoundedQueue.h"
#include "FfmpegPtr.h"

namespace moraengine {

// A converted picture or block of sound on its way from the reader to the encoders.
struct QueuedFrame {
    bool video = false;
    FramePtr frame;
    AVRational timeBase{};
};

// About a second of pictures and sound: enough to keep both threads busy through the
// uneven cost of single frames, little enough to keep memory small.
inline constexpr std::size_t kFrameQueueCapacity = 48;

using FrameQueue = BoundedQueue<QueuedFrame>;

} // namespace moraengine
