#include "FfmpegPtr.h"

#include <cerrno>
#include <cstring>

namespace moraengine {

InputContextPtr openMediaInput(const std::string& path, std::string& reason)
{
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw std::bad_alloc();
    // Quiet: the engine reports its own sentences; FFmpeg's log is for developers.
    int result = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        reason = result == AVERROR(ENOENT) ? "missing" : result == AVERROR(EACCES) ? "unreadable" : "unknown";
        return nullptr;
    }
    InputContextPtr context(raw);
    // Text made into a picture is not what a user means by a media file.
    if (context->iformat && std::strcmp(context->iformat->name, "tty") == 0) {
        reason = "unknown";
        return nullptr;
    }
    result = avformat_find_stream_info(context.get(), nullptr);
    if (result < 0) {
        reason = "unreadable-streams";
        return nullptr;
    }
    return context;
}

InputContextPtr openMediaInput(const std::string& path)
{
    std::string ignoredReason;
    return openMediaInput(path, ignoredReason);
}

bool isUsableAudioStream(const AVStream* stream)
{
    const AVCodecParameters* p = stream->codecpar;
    return p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE
        && avcodec_find_decoder(p->codec_id) != nullptr && p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
}

bool isUsableVideoStream(const AVStream* stream)
{
    const AVCodecParameters* p = stream->codecpar;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return false;  // cover art of a sound file
    return p->codec_type == AVMEDIA_TYPE_VIDEO && p->codec_id != AV_CODEC_ID_NONE
        && avcodec_find_decoder(p->codec_id) != nullptr && p->width > 0 && p->height > 0;
}

} // namespace moraengine
