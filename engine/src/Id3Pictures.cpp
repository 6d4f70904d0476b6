/*
 * Walks an ID3v2 tag frame by frame and collects its attached pictures. The file reader loads the
 * tag whole, header included, hands it to the walker and lets chosenCover pick one. Versions 2.3
 * and 2.4 differ in how sizes are written, where unsynchronisation is undone and what the frame
 * flags mean, so the version is asked at each of these steps.
 */
#include "Id3Pictures.h"

#include "TagText.h"

#include <fstream>
#include <string>

namespace moraengine {
namespace {

constexpr std::size_t kTagHeader = 10;

uint32_t syncSafe(std::span<const uint8_t> bytes, std::size_t at)
{
    // Seven bits from each byte, the top bit ignored: 00 00 02 01 is 2 * 128 + 1 = 257.
    return uint32_t(bytes[at] & 0x7F) << 21 | uint32_t(bytes[at + 1] & 0x7F) << 14 | uint32_t(bytes[at + 2] & 0x7F) << 7
        | uint32_t(bytes[at + 3] & 0x7F);
}

uint32_t bigEndian(std::span<const uint8_t> bytes, std::size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Unsynchronisation undone: every 0xFF 0x00 back to 0xFF.
std::vector<uint8_t> resynchronised(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        // Only one zero is dropped after each 0xFF, so FF 00 00 becomes FF 00.
        if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00)
            ++i;
    }
    return out;
}

// The text of the given ID3 encoding (0 Latin-1, 1 UTF-16 with a byte order mark, 2
// UTF-16BE, 3 UTF-8) from at to its terminator, as UTF-8; `at` moves past the terminator.
// Nothing when the terminator is missing.
std::optional<std::string> textAt(std::span<const uint8_t> body, std::size_t& at, uint8_t encoding)
{
    std::string text;
    if (encoding == 0 || encoding == 3) {
        for (; at < body.size(); ++at) {
            if (body[at] == 0) {
                ++at;
                return text;
            }
            if (encoding == 0)
                appendUtf8(text, body[at]);
            else
                text += static_cast<char>(body[at]);
        }
        return std::nullopt;
    }
    // Encoding 1 without a byte order mark is read as little-endian; encoding 2 is big-endian
    // throughout.
    bool little = encoding == 1;
    if (encoding == 1 && at + 1 < body.size() && body[at] == 0xFE && body[at + 1] == 0xFF) {
        little = false;
        at += 2;
    } else if (encoding == 1 && at + 1 < body.size() && body[at] == 0xFF && body[at + 1] == 0xFE) {
        at += 2;
    }
    for (; at + 1 < body.size(); at += 2) {
        const uint32_t unit = little ? uint32_t(body[at]) | uint32_t(body[at + 1]) << 8
                                     : uint32_t(body[at]) << 8 | uint32_t(body[at + 1]);
        if (unit == 0) {
            at += 2;
            return text;
        }
        // Surrogates are not paired: each half becomes U+FFFD, so a character beyond the 16-bit
        // range shows as two replacement marks.
        appendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return std::nullopt;
}

std::optional<CoverPicture> pictureOfFrame(std::span<const uint8_t> body)
{
    if (body.size() < 4 || body[0] > 3)
        return std::nullopt;
    std::size_t at = 1;
    const auto mime = textAt(body, at, 0);
    // An empty MIME type passes, since only a missing terminator gives nothing. The position may
    // now stand at the end of the body, and the type byte still has to be read.
    if (!mime || at >= body.size())
        return std::nullopt;
    CoverPicture picture;
    picture.mimeType = *mime;
    picture.type = body[at++];
    const auto description = textAt(body, at, body[0]);
    if (!description)
        return std::nullopt;
    picture.description = *description;
    // Whatever follows the description is the picture, with no length of its own; it may be empty
    // here.
    picture.data.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
    return picture;
}

} // namespace

std::vector<CoverPicture> id3Pictures(std::span<const uint8_t> bytes)
{
    std::vector<CoverPicture> pictures;
    if (bytes.size() < kTagHeader || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return pictures;
    const uint8_t version = bytes[3];
    const uint8_t flags = bytes[5];
    const std::size_t size = syncSafe(bytes, 6);
    // The declared size leaves out the ten header bytes, so it is compared with what follows them.
    if ((version != 3 && version != 4) || bytes.size() - kTagHeader < size)
        return pictures;
    std::vector<uint8_t> tag(bytes.begin() + kTagHeader, bytes.begin() + static_cast<std::ptrdiff_t>(kTagHeader + size));
    // Version 2.3 applies unsynchronisation to the tag as a whole, so it is undone before any size
    // is read. In 2.4 the frame sizes count the stored bytes, so it is undone frame by frame
    // below.
    if (version == 3 && (flags & 0x80))
        tag = resynchronised(tag);
    std::size_t at = 0;
    if (flags & 0x40) {   // an extended header, passed over
        if (tag.size() < 4)
            return pictures;
        // The 2.4 size counts its own four bytes, the 2.3 size does not: a 2.3 size of 6 puts the
        // first frame at 10.
        at = version == 4 ? syncSafe(tag, 0) : bigEndian(tag, 0) + 4;
    }
    // A zero where a frame's name should begin is the padding that fills up the tag.
    while (at + 10 <= tag.size() && tag[at] != 0) {
        const std::string id(tag.begin() + static_cast<std::ptrdiff_t>(at), tag.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::size_t frameSize = version == 4 ? syncSafe(tag, at + 4) : bigEndian(tag, at + 4);
        const uint8_t frameFlags = tag[at + 9];
        // The loop condition keeps this subtraction from going below zero. A frame that runs past
        // the tag ends the walk, and the pictures found so far are kept.
        if (tag.size() - at - 10 < frameSize)
            break;
        std::span<const uint8_t> body(tag.data() + at + 10, frameSize);
        std::vector<uint8_t> plain;
        // A 2.4 frame of its own unsynchronisation, or with a data length in front.
        if (version == 4 && (frameFlags & 0x02)) {
            plain = resynchronised(body);
            // The span now points into plain, which is therefore declared outside this block and
            // lives until the frame is done.
            body = plain;
        }
        if (version == 4 && (frameFlags & 0x01) && body.size() >= 4)
            body = body.subspan(4);
        // Compressed or encrypted frames are passed over, as their bytes cannot be read as a
        // picture directly.
        const bool packed = version == 4 ? (frameFlags & 0x0C) != 0 : (frameFlags & 0xC0) != 0;
        if (id == "APIC" && !packed)
            if (auto picture = pictureOfFrame(body))
                pictures.push_back(std::move(*picture));
        // Advances by the stored size, not by body.size(), which may have shrunk above.
        at += 10 + frameSize;
    }
    return pictures;
}

std::optional<CoverPicture> id3CoverOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> header(kTagHeader);
    if (!file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()))
        || header[0] != 'I' || header[1] != 'D' || header[2] != '3')
        return std::nullopt;
    const std::size_t size = syncSafe(header, 6);
    header.resize(kTagHeader + size);
    // The whole tag must be there: a file that ends inside it gives no cover, even if a picture
    // came before the cut.
    if (!file.read(reinterpret_cast<char*>(header.data() + kTagHeader), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return chosenCover(id3Pictures(header));
}

} // namespace moraengine
