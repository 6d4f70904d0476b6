#include "SourceTags.h"

#include "TagText.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <new>
#include <string_view>

namespace moraengine {
namespace {

enum class Form {
    Text,
    Track,  // "3/12" (ID3) is track 3 of 12: ASF keeps the track alone
    Year,   // "2004-05-06" (ID3v2.4, RIFF) is a date: ASF keeps the year
};

struct AsfName {
    const char* name;
    Form form;
    // The names FFmpeg's demuxers give the tag, best first; the ASF name itself and these
    // are matched without regard to case. A name ending in '-' matches every name it begins
    // (lyrics-eng, lyrics-deu-verse). Unused places are null.
    const char* sourceNames[4];
};

// Title, author, copyright and description go into the ASF content description (the
// muxer finds them under these names; the reader of an ASF file returns the author as
// artist and the description as comment); the rest are the extended content's WM/ names.
const AsfName kAsfNames[] = {
    {"title", Form::Text, {}},
    {"Author", Form::Text, {"artist", "author"}},
    {"WM/AlbumTitle", Form::Text, {"album", "product"}},  // an AVI's IPRD is its product
    {"WM/AlbumArtist", Form::Text, {"album_artist", "album artist"}},
    {"WM/TrackNumber", Form::Track, {"track"}},
    {"WM/PartOfSet", Form::Text, {"disc"}},
    {"WM/Year", Form::Year, {"date", "year", "TYER", "TDRC"}},
    {"WM/Genre", Form::Text, {"genre"}},
    {"WM/Composer", Form::Text, {"composer"}},
    {"WM/Writer", Form::Text, {"lyricist", "TEXT"}},
    {"WM/Conductor", Form::Text, {"conductor", "performer"}},
    {"Description", Form::Text, {"comment", "description"}},
    {"copyright", Form::Text, {}},
    {"WM/Publisher", Form::Text, {"publisher", "label"}},
    {"WM/EncodedBy", Form::Text, {"encoded_by"}},
    {"WM/Language", Form::Text, {"language"}},
    {"WM/ContentGroupDescription", Form::Text, {"grouping", "TIT1"}},
    {"WM/SubTitle", Form::Text, {"subtitle", "TIT3"}},
    {"WM/BeatsPerMinute", Form::Text, {"TBPM", "bpm"}},
    {"WM/InitialKey", Form::Text, {"TKEY"}},
    {"WM/Mood", Form::Text, {"mood", "TMOO"}},
    {"WM/ISRC", Form::Text, {"isrc", "TSRC"}},
    {"WM/OriginalAlbumTitle", Form::Text, {"TOAL"}},
    {"WM/OriginalArtist", Form::Text, {"TOPE"}},
    {"WM/OriginalLyricist", Form::Text, {"TOLY"}},
    {"WM/OriginalReleaseYear", Form::Year, {"TORY", "TDOR"}},
    {"WM/TitleSortOrder", Form::Text, {"title-sort"}},
    {"WM/ArtistSortOrder", Form::Text, {"artist-sort"}},
    {"WM/AlbumSortOrder", Form::Text, {"album-sort"}},
    {"WM/AlbumArtistSortOrder", Form::Text, {"album_artist-sort"}},
    {"WM/ComposerSortOrder", Form::Text, {"composer-sort"}},
    {"WM/Lyrics", Form::Text, {"lyrics", "lyrics-"}},
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value in the form ASF keeps; empty when nothing is left.
std::string shaped(std::string text, Form form)
{
    if (form == Form::Track) {
        const std::size_t slash = text.find('/');
        if (slash != std::string::npos)
            text = cleanTagText(std::string_view(text).substr(0, slash));
    } else if (form == Form::Year) {
        if (text.size() > 4 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3])
            && !isDigit(text[4]))
            text.resize(4);
    }
    return text;
}

// The first value under one source name that gives some text.
std::string valueUnder(const AVDictionary* metadata, const char* sourceName, Form form)
{
    std::string_view name(sourceName);
    const bool prefix = !name.empty() && name.back() == '-';
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(metadata, sourceName, entry, prefix ? AV_DICT_IGNORE_SUFFIX : 0))) {
        if (!entry->value)
            continue;
        std::string value = shaped(cleanTagText(entry->value), form);
        if (!value.empty())
            return value;
    }
    return {};
}

} // namespace

SourceTags asfTagsOf(const AVDictionary* metadata)
{
    SourceTags tags;
    if (!metadata)
        return tags;
    for (const AsfName& asf : kAsfNames) {
        std::string value = valueUnder(metadata, asf.name, asf.form);
        for (const char* sourceName : asf.sourceNames) {
            if (!value.empty() || !sourceName)
                break;
            value = valueUnder(metadata, sourceName, asf.form);
        }
        if (!value.empty())
            tags.push_back({asf.name, std::move(value)});
    }
    return tags;
}

void applyTags(AVFormatContext* output, const SourceTags& tags)
{
    for (const SourceTag& tag : tags) {
        if (av_dict_set(&output->metadata, tag.name.c_str(), tag.value.c_str(), 0) < 0)
            throw std::bad_alloc();
    }
}

} // namespace moraengine
