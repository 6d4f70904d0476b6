#include "CoverPicture.h"

#include "TagText.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/crc.h>
#include <libavutil/dict.h>
}

#include <array>

namespace moraengine {
namespace {

uint32_t bigEndian16(std::span<const uint8_t> bytes, std::size_t at)
{
    return static_cast<uint32_t>(bytes[at]) << 8 | bytes[at + 1];
}

uint32_t bigEndian32(std::span<const uint8_t> bytes, std::size_t at)
{
    return bigEndian16(bytes, at) << 16 | bigEndian16(bytes, at + 2);
}

// After a scan's header: the coded data runs to the next marker, a 0xFF byte followed by
// anything but a stuffed zero or a restart marker. Its position, or the end of the bytes.
std::size_t endOfCodedData(std::span<const uint8_t> bytes, std::size_t at)
{
    for (; at + 1 < bytes.size(); ++at) {
        if (bytes[at] != 0xFF)
            continue;
        const uint8_t next = bytes[at + 1];
        if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
            return at;
    }
    return bytes.size();
}

bool isFrameMarker(uint8_t marker)
{
    // Start of frame in any coding, but not the tables (DHT, DAC) or JPG that share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// FFmpeg's names of the picture types, in the order of their numbers (the picture types
// of ID3v2's APIC frame, which WM/Picture shares).
constexpr std::array<const char*, 21> kPictureTypeNames = {
    "Other",
    "32x32 pixels 'file icon'",
    "Other file icon",
    "Cover (front)",
    "Cover (back)",
    "Leaflet page",
    "Media (e.g. label side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording Location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype",
};

std::string tagOf(const AVDictionary* metadata, const char* name)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, name, nullptr, 0);
    return entry && entry->value ? entry->value : "";
}

} // namespace

bool isWholeJpeg(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    bool haveFrame = false;
    bool haveScan = false;
    std::size_t at = 2;
    while (at < bytes.size()) {
        if (bytes[at] != 0xFF)
            return false;
        while (at < bytes.size() && bytes[at] == 0xFF)
            ++at;  // fill bytes before a marker
        if (at >= bytes.size())
            return false;
        const uint8_t marker = bytes[at++];
        if (marker == 0xD9)
            return haveScan;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a segment
        if (marker == 0x00 || marker == 0xD8 || at + 2 > bytes.size())
            return false;
        const std::size_t length = bigEndian16(bytes, at);
        if (length < 2 || at + length > bytes.size())
            return false;
        if (isFrameMarker(marker)) {
            // Precision, then the height and the width.
            if (length < 8 || bigEndian16(bytes, at + 3) == 0 || bigEndian16(bytes, at + 5) == 0)
                return false;
            haveFrame = true;
        }
        at += length;
        if (marker == 0xDA) {
            if (!haveFrame)
                return false;
            haveScan = true;
            at = endOfCodedData(bytes, at);
        }
    }
    return false;  // no end marker: cut short
}

bool isWholePng(std::span<const uint8_t> bytes)
{
    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return false;
    const AVCRC* crcTable = av_crc_get_table(AV_CRC_32_IEEE_LE);
    bool first = true;
    bool haveData = false;
    std::size_t at = kSignature.size();
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian32(bytes, at);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length)
            return false;
        const auto type = bytes.subspan(at + 4, 4);
        const auto checked = bytes.subspan(at + 4, 4 + static_cast<std::size_t>(length));
        const uint32_t crc = av_crc(crcTable, 0xFFFFFFFFu, checked.data(), checked.size()) ^ 0xFFFFFFFFu;
        if (crc != bigEndian32(bytes, at + 8 + length))
            return false;
        const auto is = [&](const char* name) { return std::equal(type.begin(), type.end(), name); };
        if (first) {
            // The header chunk comes first: its width and height are never 0.
            if (!is("IHDR") || length != 13 || bigEndian32(bytes, at + 8) == 0 || bigEndian32(bytes, at + 12) == 0)
                return false;
            first = false;
        }
        if (is("IDAT"))
            haveData = true;
        if (is("IEND"))
            return haveData;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;  // no end chunk: cut short
}

int pictureTypeNamed(const std::string& name)
{
    for (std::size_t i = 0; i < kPictureTypeNames.size(); ++i) {
        if (name == kPictureTypeNames[i])
            return static_cast<int>(i);
    }
    return 0;
}

std::optional<CoverPicture> chosenCover(std::vector<CoverPicture> pictures)
{
    std::optional<CoverPicture> chosen;
    for (CoverPicture& picture : pictures) {
        const bool jpeg = isWholeJpeg(picture.data);
        if (picture.data.size() > kMaxCoverBytes || (!jpeg && !isWholePng(picture.data)))
            continue;
        picture.mimeType = jpeg ? "image/jpeg" : "image/png";
        if (!chosen || (picture.type == kFrontCover && chosen->type != kFrontCover))
            chosen = std::move(picture);
    }
    return chosen;
}

std::optional<CoverPicture> coverPictureOf(const AVFormatContext* input)
{
    std::optional<CoverPicture> chosen;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVPacket& picture = stream->attached_pic;
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || !picture.data || picture.size <= 0
            || static_cast<std::size_t>(picture.size) > kMaxCoverBytes)
            continue;
        const std::span<const uint8_t> bytes(picture.data, static_cast<std::size_t>(picture.size));
        CoverPicture cover;
        // The picture's own bytes tell its kind: a tag may name another.
        if (isWholeJpeg(bytes))
            cover.mimeType = "image/jpeg";
        else if (isWholePng(bytes))
            cover.mimeType = "image/png";
        else
            continue;
        cover.type = pictureTypeNamed(tagOf(stream->metadata, "comment"));
        if (chosen && cover.type != kFrontCover)
            continue;
        cover.description = cleanTagText(tagOf(stream->metadata, "title"));
        cover.data.assign(bytes.begin(), bytes.end());
        chosen = std::move(cover);
        if (chosen->type == kFrontCover)
            break;
    }
    return chosen;
}

} // namespace moraengine
