#pragma once

// A WM/Picture attribute added to the header of a finished ASF file, as the ASF
// format's published layout has its objects. FFmpeg's ASF muxer writes text attributes only, so
// the cover is added to the header it wrote; the data object and the indexes after the
// header stay as they are (their positions count from the data object, not from the
// file's start), so only the header's sizes and the file's size change.
//
// Where the picture goes: an attribute value of up to 65,535 bytes fits the Extended
// Content Description Object, the one place where players, FFmpeg's reader, GStreamer
// and MediaInfo look for the cover; a larger one can only be held by the Metadata Library
// Object inside the Header Extension Object, as Windows Media's own writer stores large
// attributes.

#include "CoverPicture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace moraengine {

// The WM/Picture value: the picture type (a byte), the picture's length (32 bits), the
// MIME type and the description as null-terminated UTF-16LE strings, then the picture.
std::vector<uint8_t> wmPictureValue(const CoverPicture& cover);

// The WM/Picture attributes in the metadata library of an ASF header (exactly as the file
// begins, its own size long), where Windows Media keeps pictures too large for the
// extended content description, which FFmpeg's reader does not read; in the header's
// order. Malformed parts are passed over.
std::vector<CoverPicture> picturesInTheLibrary(std::span<const uint8_t> header);

// The ASF header object `header` (exactly as the file begins, its own size long) with a
// WM/Picture attribute added, its sizes and the file properties' file size made to agree
// for a file that goes on with `bytesAfterHeader` bytes. Nothing when the bytes are not a
// whole header that holds the objects every ASF file must have.
std::optional<std::vector<uint8_t>> headerWithPicture(std::span<const uint8_t> header, uint64_t bytesAfterHeader,
                                                      const CoverPicture& cover);

} // namespace moraengine
