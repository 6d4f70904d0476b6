#pragma once

// The playing length of a media file, shared by the engine (SourceDuration) and the
// window's length probe, so both always agree on a file's length.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace moraengine {

class MediaProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Milliseconds from the first to the last moment of any audio or video stream. MPEG
// program and transport streams whose time stamps jump (joined recordings, VCD tracks)
// and streams whose length is only guessed from their bit rate are read through, so the
// figure is right where the headers are not. Throws MediaProbeError naming the file when
// it is missing or holds no audio or video.
int64_t mediaLengthMilliseconds(const std::string& path);

struct MediaLength {
    int64_t milliseconds = 0;
    bool clockJumps = false;  // the time stamps restart or leap somewhere in the file
    // What the headers promise from their picture count (AVI and the like), 0 when they
    // make no such promise. Far more than milliseconds means the file was cut off.
    int64_t declaredMilliseconds = 0;
};
MediaLength measureMediaLength(const std::string& path);

} // namespace moraengine
