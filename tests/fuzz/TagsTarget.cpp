// The tags of any bytes, as the engine reads them from a source (FFmpeg's ID3v1, ID3v2,
// RIFF INFO and ASF readers, then the engine's choice and cleaning) and writes them
// through FFmpeg's ASF muxer. The input is written to a file of this process first. The
// header written must read back to the very same tags: a value the muxer cannot store
// whole (not UTF-8, too long for its 16-bit lengths) would break the header.
#include "ScratchInput.h"

#include "engine/src/SourceTags.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kExtensions[] = {".mp3", ".wav", ".avi", ".wma", ".wmv", ".mpg"};

// The tags read with the file's headers, as PrepareToEncode reads them; false when
// FFmpeg cannot open the file at all.
bool readTags(const std::string& path, moraengine::SourceTags& tags)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return false;
    tags = moraengine::asfTagsOf(input->metadata);
    avformat_close_input(&input);
    return true;
}

// An ASF header with one stream of sound and the tags, as the engine's writer makes it.
bool writeAsf(const std::string& path, const moraengine::SourceTags& tags)
{
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "asf", path.c_str()) < 0)
        return false;
    bool written = false;
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (stream) {
        AVCodecParameters* p = stream->codecpar;
        p->codec_type = AVMEDIA_TYPE_AUDIO;
        p->codec_id = AV_CODEC_ID_WMAV2;
        p->sample_rate = 44100;
        av_channel_layout_default(&p->ch_layout, 2);
        p->bit_rate = 64000;
        p->block_align = 2972;
        stream->time_base = {1, 44100};
        moraengine::applyTags(output, tags);
        if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0) {
            written = avformat_write_header(output, nullptr) >= 0 && av_write_trailer(output) >= 0;
            written = avio_closep(&output->pb) >= 0 && written;
        }
    }
    avformat_free_context(output);
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source = morafuzz::writeInputFile("tags-source", data, size, kExtensions);
    if (source.empty())
        return 0;
    moraengine::SourceTags tags;
    const bool opened = readTags(source, tags);
    std::remove(source.c_str());
    if (!opened || tags.empty())
        return 0;

    const std::string output = morafuzz::scratchPath("tags-output", ".wma");
    moraengine::SourceTags readBack;
    const bool written = writeAsf(output, tags);
    const bool reread = written && readTags(output, readBack);
    std::remove(output.c_str());
    if (!written || !reread || readBack != tags) {
        std::fprintf(stderr, "the tags did not survive the ASF header (%s)\n",
                     !written ? "not written" : !reread ? "not readable" : "read back changed");
        for (const moraengine::SourceTag& tag : tags)
            std::fprintf(stderr, "  %s = %.200s\n", tag.name.c_str(), tag.value.c_str());
        std::abort();
    }
    return 0;
}
