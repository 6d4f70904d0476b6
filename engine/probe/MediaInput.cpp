#include "MediaInput.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace moraengine {

namespace {

OpenFailure openFailureOf(int result)
{
    if (result == AVERROR(ENOENT) || result == AVERROR(ENOTDIR))
        return OpenFailure::Missing;
    if (result == AVERROR(EACCES) || result == AVERROR(EPERM))
        return OpenFailure::Unreadable;
    return OpenFailure::NotMedia;
}

struct FailureWords {
    OpenFailure why;
    const char* lengthProbe[2];  // before and after the path
    const char* engine[2];
};

// The two tellers keep their own sentences; a folder and a file whose streams cannot be
// worked out are, to the length probe, simply not media that can be played.
constexpr FailureWords failureWords[] = {
    {OpenFailure::Missing, {"The file ", " does not exist."}, {"The input file ", " does not exist."}},
    {OpenFailure::Folder, {"The file ", " is not a media file that can be played."},
     {"The input ", " is a folder, not a media file."}},
    {OpenFailure::Empty, {"The file ", " is empty."}, {"The input file ", " is empty."}},
    {OpenFailure::Unreadable, {"The file ", " cannot be read."}, {"The input file ", " cannot be read."}},
    {OpenFailure::UnreadableStreams, {"The file ", " is not a media file that can be played."},
     {"The input file ", " is damaged: its streams cannot be read."}},
    {OpenFailure::NotMedia, {"The file ", " is not a media file that can be played."},
     {"The input file ", " is not a media file the encoder can read."}},
};

} // namespace

InputContextPtr openMediaInput(const std::string& path, OpenFailure& why)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        why = openFailureOf(AVERROR(errno));
        return nullptr;
    }
    if (S_ISDIR(status.st_mode)) {
        why = OpenFailure::Folder;
        return nullptr;
    }
    // A copy that never got its bytes is not a file of the wrong kind; and a pipe or a
    // device, which tell no size, would hold the reader until someone writes to them.
    if (status.st_size == 0) {
        why = OpenFailure::Empty;
        return nullptr;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw std::bad_alloc();
    // Quiet: the engine reports its own sentences; FFmpeg's log is for developers.
    int result = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        why = openFailureOf(result);
        return nullptr;
    }
    InputContextPtr context(raw);
    // Text made into a picture is not what a user means by a media file.
    if (context->iformat && std::strcmp(context->iformat->name, "tty") == 0) {
        why = OpenFailure::NotMedia;
        return nullptr;
    }
    result = avformat_find_stream_info(context.get(), nullptr);
    if (result < 0) {
        why = OpenFailure::UnreadableStreams;
        return nullptr;
    }
    why = OpenFailure::None;
    return context;
}

InputContextPtr openMediaInput(const std::string& path)
{
    OpenFailure ignored = OpenFailure::None;
    return openMediaInput(path, ignored);
}

std::string openFailureText(OpenFailure why, const std::string& path, Teller teller)
{
    for (const FailureWords& words : failureWords) {
        if (words.why == why) {
            const char* const* sentence = teller == Teller::LengthProbe ? words.lengthProbe : words.engine;
            return sentence[0] + path + sentence[1];
        }
    }
    return openFailureText(OpenFailure::NotMedia, path, teller);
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
