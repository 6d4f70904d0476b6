#pragma once

#include "BoundedQueue.h"
#include "FfmpegPtr.h"

#include <cstdint>

namespace moraengine {

// A decoded picture or block of sound on its way from the reader to the converter, with
// its time on the file's continuous timeline; or the end of the input.
struct DecodedFrame {
    bool video = false;
    FramePtr frame;          // null for the end
    int64_t timeUs = 0;
    int64_t videoReachedUs = 0;  // at the end: where the pictures ended
};

// A converted picture or block of sound on its way from the converter to the encoders.
struct QueuedFrame {
    bool video = false;
    FramePtr frame;
    AVRational timeBase{};
};

// A few pictures at the source's size (half a megabyte each for a DVD) with their sound:
// enough to even out pictures of uneven cost, little enough to keep memory small.
inline constexpr std::size_t kDecodedQueueCapacity = 16;
// About a second of small pictures and sound for the encoders.
inline constexpr std::size_t kFrameQueueCapacity = 48;

using DecodedQueue = BoundedQueue<DecodedFrame>;
using FrameQueue = BoundedQueue<QueuedFrame>;

} // namespace moraengine
