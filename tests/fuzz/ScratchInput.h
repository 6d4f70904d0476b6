#pragma once

// A fuzz input for readers that take a file name: written to a file of this process, in
// $TMPDIR or /tmp, so parallel fuzz jobs never share one. The input's first byte picks
// the file's extension from the target's list, which FFmpeg weighs when it guesses the
// format; the rest is the file's content.

#include <cstddef>
#include <cstdint>
#include <string>

namespace morafuzz {

// The path of this process's scratch file for `what` ("media", "tags-output").
std::string scratchPath(const char* what, const char* extension);

// Writes the input to a scratch file and returns its path; empty when the input is
// empty or cannot be written whole (nothing is left behind then).
std::string writeInputFile(const char* what, const uint8_t* data, size_t size, const char* const* extensions,
                           size_t extensionCount);

template <size_t N>
std::string writeInputFile(const char* what, const uint8_t* data, size_t size, const char* const (&extensions)[N])
{
    return writeInputFile(what, data, size, extensions, N);
}

} // namespace morafuzz
