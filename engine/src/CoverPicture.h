#pragma once

// The picture a source carries for its cover: the picture of an MP3's ID3v2 tag (APIC)
// or of a Windows Media file (WM/Picture), which FFmpeg's readers hand on as an attached
// picture. The output's header takes it as a WM/Picture (AsfPicture.h); FFmpeg's ASF
// muxer cannot write one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVFormatContext;

namespace moraengine {

// Larger pictures are left out: a handheld shows a cover a few hundred pixels wide, and
// each byte of it is read again whenever the file's header is.
inline constexpr std::size_t kMaxCoverBytes = 1 << 20;

// The picture type of ID3v2 and WM/Picture that marks the front cover.
inline constexpr int kFrontCover = 3;

struct CoverPicture {
    std::string mimeType;        // "image/jpeg" or "image/png", as the picture's bytes are
    int type = 0;                // ID3v2's and WM/Picture's picture type, 0 to 20
    std::string description;     // valid UTF-8, possibly empty
    std::vector<uint8_t> data;   // the picture as the source held it

    bool operator==(const CoverPicture&) const = default;
};

// The front cover of the source, or its first picture when none is marked as the front
// cover; only whole JPEG and PNG pictures of at most kMaxCoverBytes count. Nothing when
// the source has no such picture.
std::optional<CoverPicture> coverPictureOf(const AVFormatContext* input);

// Among pictures read from a header by the engine itself: the front cover, or the first
// picture, of those that are whole JPEG or PNG pictures of at most kMaxCoverBytes, its
// MIME type as its bytes are. Nothing when none is.
std::optional<CoverPicture> chosenCover(std::vector<CoverPicture> pictures);

// Whether the bytes hold one whole picture of that kind, read by its structure: a JPEG's
// segments from its start marker to its end marker, a PNG's chunks from its header chunk
// to its end chunk, each with its checksum. A picture cut short, or bytes of another
// kind, are not.
bool isWholeJpeg(std::span<const uint8_t> bytes);
bool isWholePng(std::span<const uint8_t> bytes);

// The picture type that FFmpeg's readers name in an attached picture's comment
// ("Cover (front)" ...); 0 (other) for a name it does not give.
int pictureTypeNamed(const std::string& name);

} // namespace moraengine
