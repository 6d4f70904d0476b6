#include "AsfPicture.h"

#include "TagText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace moraengine {
namespace {

using Guid = std::array<uint8_t, 16>;

// A GUID as the ASF format's documents write it (8-4-4-4-12 hex digits), in the file's byte
// order: the first three groups little-endian, the last two as written.
constexpr Guid guid(uint32_t a, uint16_t b, uint16_t c, std::array<uint8_t, 8> d)
{
    return {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a >> 16),
            static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8),
            static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]};
}

constexpr Guid kHeaderObject = guid(0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
constexpr Guid kFileProperties = guid(0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
constexpr Guid kHeaderExtension = guid(0x5FBF03B5, 0xA92E, 0x11CF, {0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
constexpr Guid kExtendedContentDescription
    = guid(0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50});
constexpr Guid kMetadataLibrary = guid(0x44231C94, 0x9498, 0x49D1, {0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54});

// Every object: its GUID, then its size in bytes (64 bits) counting these 24 bytes.
constexpr std::size_t kObjectHeader = 24;
// The header object: the object header, the number of objects (32 bits), two reserved bytes.
constexpr std::size_t kHeaderObjectStart = 30;
// The file properties: the object header, the file ID (a GUID), then the file's size.
constexpr std::size_t kFileSizeAt = 40;
// The header extension: the object header, a reserved GUID, a reserved 16-bit field,
// the size of the objects it holds (32 bits), then those objects.
constexpr std::size_t kExtensionDataSizeAt = 42;
constexpr std::size_t kExtensionDataAt = 46;
// The extended content description and the metadata library begin with a 16-bit count.
constexpr std::size_t kCountAt = 24;

// The value's type in both objects: an array of bytes.
constexpr uint16_t kByteArray = 1;

uint64_t readLittle(std::span<const uint8_t> bytes, std::size_t at, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

void putLittle(std::vector<uint8_t>& bytes, std::size_t at, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void appendLittle(std::vector<uint8_t>& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void append(std::vector<uint8_t>& bytes, std::span<const uint8_t> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Valid UTF-8 as UTF-16LE, with the terminating null.
std::vector<uint8_t> utf16z(std::string_view utf8)
{
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            code = code << 6 | (static_cast<uint8_t>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            code -= 0x10000;
            appendLittle(out, 0xD800 + (code >> 10), 2);
            appendLittle(out, 0xDC00 + (code & 0x3FF), 2);
        } else {
            appendLittle(out, code, 2);
        }
    }
    appendLittle(out, 0, 2);
    return out;
}

bool isObject(std::span<const uint8_t> bytes, const Guid& id)
{
    return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

// The objects laid one after another in bytes: each at least an object header long and
// inside the bytes, the last ending where the bytes end. Nothing when they do not.
std::optional<std::vector<std::span<const uint8_t>>> objectsIn(std::span<const uint8_t> bytes)
{
    std::vector<std::span<const uint8_t>> objects;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kObjectHeader)
            return std::nullopt;
        const uint64_t size = readLittle(bytes, at + 16, 8);
        if (size < kObjectHeader || size > bytes.size() - at)
            return std::nullopt;
        objects.push_back(bytes.subspan(at, static_cast<std::size_t>(size)));
        at += static_cast<std::size_t>(size);
    }
    return objects;
}

std::vector<uint8_t> newObject(const Guid& id, std::span<const uint8_t> content)
{
    std::vector<uint8_t> object(id.begin(), id.end());
    appendLittle(object, kObjectHeader + content.size(), 8);
    append(object, content);
    return object;
}

// An object that begins with a 16-bit count of its records, with one record more.
std::optional<std::vector<uint8_t>> withRecord(std::span<const uint8_t> object, std::span<const uint8_t> record)
{
    if (object.size() < kCountAt + 2)
        return std::nullopt;
    const uint64_t count = readLittle(object, kCountAt, 2);
    if (count == 0xFFFF)
        return std::nullopt;
    std::vector<uint8_t> grown(object.begin(), object.end());
    append(grown, record);
    putLittle(grown, 16, grown.size(), 8);
    putLittle(grown, kCountAt, count + 1, 2);
    return grown;
}

// A content descriptor of the extended content description: the name's length in bytes
// and the name, the value's type, its length (16 bits) and the value.
std::vector<uint8_t> contentDescriptor(std::span<const uint8_t> name, std::span<const uint8_t> value)
{
    std::vector<uint8_t> record;
    appendLittle(record, name.size(), 2);
    append(record, name);
    appendLittle(record, kByteArray, 2);
    appendLittle(record, value.size(), 2);
    append(record, value);
    return record;
}

// A description record of the metadata library: the language list's index and the stream
// number (0 for both: the whole file, no language), the name's length, the value's type
// and its length (32 bits), the name and the value.
std::vector<uint8_t> libraryRecord(std::span<const uint8_t> name, std::span<const uint8_t> value)
{
    std::vector<uint8_t> record;
    appendLittle(record, 0, 2);
    appendLittle(record, 0, 2);
    appendLittle(record, name.size(), 2);
    appendLittle(record, kByteArray, 2);
    appendLittle(record, value.size(), 4);
    append(record, name);
    append(record, value);
    return record;
}

// The extension with the record in its metadata library (made when it has none).
std::optional<std::vector<uint8_t>> extensionWithRecord(std::span<const uint8_t> extension,
                                                        std::span<const uint8_t> record)
{
    if (extension.size() < kExtensionDataAt
        || readLittle(extension, kExtensionDataSizeAt, 4) != extension.size() - kExtensionDataAt)
        return std::nullopt;
    const auto objects = objectsIn(extension.subspan(kExtensionDataAt));
    if (!objects)
        return std::nullopt;
    std::vector<uint8_t> grown(extension.begin(), extension.begin() + kExtensionDataAt);
    bool added = false;
    for (const auto object : *objects) {
        if (!added && isObject(object, kMetadataLibrary)) {
            const auto library = withRecord(object, record);
            if (!library)
                return std::nullopt;
            append(grown, *library);
            added = true;
        } else {
            append(grown, object);
        }
    }
    if (!added) {
        std::vector<uint8_t> content;
        appendLittle(content, 1, 2);
        append(content, record);
        append(grown, newObject(kMetadataLibrary, content));
    }
    if (grown.size() - kExtensionDataAt > 0xFFFFFFFFu)
        return std::nullopt;
    putLittle(grown, 16, grown.size(), 8);
    putLittle(grown, kExtensionDataSizeAt, grown.size() - kExtensionDataAt, 4);
    return grown;
}

// UTF-16LE text ended by a null, from at; its UTF-8 and the place after the null, or
// nothing when the bytes end first.
std::optional<std::pair<std::string, std::size_t>> utf16zAt(std::span<const uint8_t> bytes, std::size_t at)
{
    std::string text;
    for (; at + 1 < bytes.size(); at += 2) {
        uint32_t code = static_cast<uint32_t>(readLittle(bytes, at, 2));
        if (code == 0)
            return std::pair{text, at + 2};
        if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
            const auto low = static_cast<uint32_t>(readLittle(bytes, at + 2, 2));
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        appendUtf8(text, code);
    }
    return std::nullopt;
}

// A WM/Picture value read back: its type, MIME type, description and picture.
std::optional<CoverPicture> pictureOfValue(std::span<const uint8_t> value)
{
    if (value.size() < 5)
        return std::nullopt;
    CoverPicture cover;
    cover.type = value[0];
    const uint64_t size = readLittle(value, 1, 4);
    const auto mime = utf16zAt(value, 5);
    if (!mime)
        return std::nullopt;
    const auto description = utf16zAt(value, mime->second);
    if (!description || value.size() - description->second != size)
        return std::nullopt;
    cover.mimeType = mime->first;
    cover.description = description->first;
    cover.data.assign(value.begin() + static_cast<std::ptrdiff_t>(description->second), value.end());
    return cover;
}

} // namespace

std::vector<CoverPicture> picturesInTheLibrary(std::span<const uint8_t> header)
{
    std::vector<CoverPicture> pictures;
    if (header.size() < kHeaderObjectStart || !isObject(header, kHeaderObject))
        return pictures;
    const auto objects = objectsIn(header.subspan(kHeaderObjectStart));
    if (!objects)
        return pictures;
    const std::vector<uint8_t> wanted = utf16z("WM/Picture");
    for (const auto object : *objects) {
        if (!isObject(object, kHeaderExtension) || object.size() < kExtensionDataAt)
            continue;
        const auto inner = objectsIn(object.subspan(kExtensionDataAt));
        if (!inner)
            continue;
        for (const auto library : *inner) {
            if (!isObject(library, kMetadataLibrary) || library.size() < kCountAt + 2)
                continue;
            const uint64_t count = readLittle(library, kCountAt, 2);
            std::size_t at = kCountAt + 2;
            for (uint64_t i = 0; i < count && library.size() - at >= 12; ++i) {
                const uint64_t nameSize = readLittle(library, at + 4, 2);
                const uint64_t type = readLittle(library, at + 6, 2);
                const uint64_t valueSize = readLittle(library, at + 8, 4);
                if (library.size() - at - 12 < nameSize || library.size() - at - 12 - nameSize < valueSize)
                    break;
                const auto name = library.subspan(at + 12, static_cast<std::size_t>(nameSize));
                const auto value = library.subspan(at + 12 + static_cast<std::size_t>(nameSize),
                                                   static_cast<std::size_t>(valueSize));
                if (type == kByteArray && std::equal(name.begin(), name.end(), wanted.begin(), wanted.end()))
                    if (auto cover = pictureOfValue(value))
                        pictures.push_back(std::move(*cover));
                at += 12 + static_cast<std::size_t>(nameSize + valueSize);
            }
        }
    }
    return pictures;
}

std::vector<uint8_t> wmPictureValue(const CoverPicture& cover)
{
    std::vector<uint8_t> value;
    value.push_back(static_cast<uint8_t>(cover.type));
    appendLittle(value, cover.data.size(), 4);
    append(value, utf16z(cover.mimeType));
    append(value, utf16z(cover.description));
    append(value, cover.data);
    return value;
}

std::optional<std::vector<uint8_t>> headerWithPicture(std::span<const uint8_t> header, uint64_t bytesAfterHeader,
                                                      const CoverPicture& cover)
{
    if (header.size() < kHeaderObjectStart || !isObject(header, kHeaderObject)
        || readLittle(header, 16, 8) != header.size())
        return std::nullopt;
    const uint64_t count = readLittle(header, kObjectHeader, 4);
    const auto objects = objectsIn(header.subspan(kHeaderObjectStart));
    if (!objects || objects->size() != count)
        return std::nullopt;
    const auto has = [&](const Guid& id) {
        return std::any_of(objects->begin(), objects->end(), [&](auto object) { return isObject(object, id); });
    };
    if (!has(kFileProperties) || !has(kHeaderExtension))
        return std::nullopt;

    const std::vector<uint8_t> name = utf16z("WM/Picture");
    const std::vector<uint8_t> value = wmPictureValue(cover);
    const bool small = value.size() <= 0xFFFF;
    const std::vector<uint8_t> record = small ? contentDescriptor(name, value) : libraryRecord(name, value);

    std::vector<uint8_t> grown(header.begin(), header.begin() + kHeaderObjectStart);
    std::optional<std::size_t> fileProperties;
    bool added = false;
    for (const auto object : *objects) {
        std::optional<std::vector<uint8_t>> replaced;
        if (!added && isObject(object, small ? kExtendedContentDescription : kHeaderExtension)) {
            replaced = small ? withRecord(object, record) : extensionWithRecord(object, record);
            if (!replaced)
                return std::nullopt;  // malformed, or full
            added = true;
        }
        if (isObject(object, kFileProperties)) {
            if (object.size() < kFileSizeAt + 8)
                return std::nullopt;
            fileProperties = grown.size();
        }
        append(grown, replaced ? std::span<const uint8_t>(*replaced) : object);
    }
    if (!added) {
        // A header without tags has no extended content description yet.
        std::vector<uint8_t> content;
        appendLittle(content, 1, 2);
        append(content, record);
        append(grown, newObject(kExtendedContentDescription, content));
        putLittle(grown, kObjectHeader, count + 1, 4);
    }
    putLittle(grown, 16, grown.size(), 8);
    putLittle(grown, *fileProperties + kFileSizeAt, grown.size() + bytesAfterHeader, 8);
    return grown;
}

} // namespace moraengine
