#include "TagText.h"

namespace moraengine {
namespace {

// The characters of the bytes 0x80 to 0x9F in Windows-1252; 0 where it has none.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The length of the well-formed UTF-8 sequence at text[at] and its character; 0 when
// none starts there (overlong forms, surrogates and values past U+10FFFF are not
// well-formed).
std::size_t readUtf8(std::string_view text, std::size_t at, char32_t& character)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        character = (character << 6) | (next & 0x3F);
    }
    if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    return length;
}

bool isKept(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\r')
        return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;  // control characters
    if (c == 0xFEFF)
        return false;  // a byte order mark left in the text
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;  // noncharacters
    return true;
}


bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t utf16Units(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string cleanTagText(std::string_view raw)
{
    std::string text;
    text.reserve(raw.size() < 4 * kMaxTagUnits ? raw.size() : 4 * kMaxTagUnits);
    std::size_t at = 0;
    std::size_t units = 0;
    while (at < raw.size()) {
        char32_t c = 0;
        std::size_t length = readUtf8(raw, at, c);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(raw[at]);
            c = byte < 0xA0 ? kWindows1252[byte - 0x80] : byte;
            length = 1;
        }
        at += length;
        if (c == 0 || !isKept(c))
            continue;
        // Leading white space does not count towards the length.
        if (text.empty() && c < 0x80 && isSpace(static_cast<char>(c)))
            continue;
        const std::size_t cost = c >= 0x10000 ? 2 : 1;
        if (units + cost > kMaxTagUnits)
            break;
        units += cost;
        appendUtf8(text, c);
    }
    text.resize(trimmed(text).size());
    return text;
}

} // namespace moraengine
