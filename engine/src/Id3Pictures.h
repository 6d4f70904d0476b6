#pragma once

// The pictures of an ID3v2 tag (APIC frames of versions 2.3 and 2.4) read straight from
// the tag. FFmpeg's reader passes over a picture whose frame names no MIME type, which
// some taggers write; the picture's own bytes tell what it is.

#include "CoverPicture.h"

#include <span>
#include <vector>

namespace moraengine {

// The pictures of the ID3v2 tag at the start of bytes (the tag's whole length at least),
// in the tag's order, MIME types as the frames name them (possibly empty). Nothing when
// the bytes do not begin with such a tag; malformed frames end the reading.
std::vector<CoverPicture> id3Pictures(std::span<const uint8_t> bytes);

// The front cover (or first picture) among the ID3v2 tag's pictures of the file at path
// that are whole JPEG or PNG pictures of at most kMaxCoverBytes, their MIME type taken
// from their bytes.
std::optional<CoverPicture> id3CoverOf(const std::string& path);

} // namespace moraengine
