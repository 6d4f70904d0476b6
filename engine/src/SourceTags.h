#pragma once

// The descriptive tags of an input (title, artist, album ...) as the output's ASF header
// carries them. FFmpeg's demuxers read ID3v1 and ID3v2, RIFF INFO and ASF into one
// dictionary of common names (artist, album, track, date ...) and the frame names it has
// no common name for (TBPM ...). Each tag that ASF has a name for is kept under that name,
// its text cleaned (TagText.h); technical tags (the encoder that wrote the source, its
// settings) and tags ASF has no name for are left out. The cover picture, which FFmpeg's
// ASF muxer cannot write, is added to the written file's header (CoverPicture.h).

#include <string>
#include <vector>

struct AVDictionary;
struct AVFormatContext;

namespace moraengine {

struct SourceTag {
    std::string name;   // as FFmpeg's ASF muxer takes it: "title", "Author", "WM/AlbumTitle" ...
    std::string value;  // valid UTF-8, never empty

    bool operator==(const SourceTag&) const = default;
};

using SourceTags = std::vector<SourceTag>;

// The tags to write for a source's metadata, each ASF name once, in a fixed order.
// A source tag given twice, or under two names that mean the same (date and TYER),
// gives the first. Reading an output's metadata gives back the same tags.
SourceTags asfTagsOf(const AVDictionary* metadata);

// Hands the tags to an output's muxer; before its header is written.
void applyTags(AVFormatContext* output, const SourceTags& tags);

} // namespace moraengine
