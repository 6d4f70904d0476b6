#pragma once

// The text of one tag made fit for an ASF header. FFmpeg's readers hand tags on as
// bytes that should be UTF-8 but are whatever the file held: Latin-1 from RIFF INFO,
// control characters, broken sequences, tens of kilobytes. ASF stores each value as
// UTF-16 with a 16-bit length in bytes, and FFmpeg's ASF muxer writes a broken header
// for a value that is not UTF-8 or whose UTF-16 form is longer than that length allows.

#include <cstddef>
#include <string>
#include <string_view>

namespace moraengine {

// Longest tag value kept, in UTF-16 code units: ample for a song's lyrics or a long
// comment, and well inside the 32,767 units an ASF value can hold.
constexpr std::size_t kMaxTagUnits = 8192;

// Valid UTF-8: every well-formed sequence is kept; a byte that starts no well-formed
// sequence is read as Windows-1252 (the encoding of tags written on Windows, whose upper
// half is Latin-1). Control characters other than tab and line breaks, C1 controls,
// byte order marks and noncharacters are removed; white space at both ends is trimmed;
// the text is cut after kMaxTagUnits UTF-16 units, never inside a character. The result
// is the same when cleaned again.
std::string cleanTagText(std::string_view raw);

// How many UTF-16 code units the (valid) UTF-8 text takes.
std::size_t utf16Units(std::string_view utf8);

// Appends the character's UTF-8 bytes.
void appendUtf8(std::string& out, char32_t c);

} // namespace moraengine
