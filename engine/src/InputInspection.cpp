#include "InputInspection.h"

#include "AsfPicture.h"
#include "CoverFitting.h"
#include "EngineMessages.h"
#include "Id3Pictures.h"
#include "FfmpegPtr.h"
#include "MediaInput.h"
#include "OpenedMediaLength.h"
#include "moraengine/EngineApi.h"
#include "moraengine/MediaLength.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace moraengine {

namespace {

// The file's tags: the container's, and where it has none of a name the stream's. Ogg
// keeps a Vorbis or Opus file's comments with its sound stream, not with the file.
DictionaryPtr tagsOfTheFile(const AVFormatContext& context, int stream)
{
    AVDictionary* merged = nullptr;
    if (av_dict_copy(&merged, context.metadata, 0) < 0
        || (stream >= 0 && av_dict_copy(&merged, context.streams[stream]->metadata, AV_DICT_DONT_OVERWRITE) < 0)) {
        av_dict_free(&merged);
        throw std::bad_alloc();
    }
    return DictionaryPtr(merged);
}

// A cover that a Windows Media file keeps in its header's metadata library (a picture
// over 64 KB), which FFmpeg's reader passes over: the front cover, or the first whole
// JPEG or PNG picture.
std::optional<CoverPicture> libraryCoverOf(const std::string& path)
{
    constexpr uint64_t kLargestHeader = 64u << 20;
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> header(30);
    if (!file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size())))
        return std::nullopt;
    uint64_t size = 0;
    for (int i = 7; i >= 0; --i)
        size = size << 8 | header[16 + static_cast<std::size_t>(i)];
    if (size < header.size() || size > kLargestHeader)
        return std::nullopt;
    header.resize(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(header.data() + 30), static_cast<std::streamsize>(size - 30)))
        return std::nullopt;
    return chosenCover(picturesInTheLibrary(header));
}

} // namespace

InputInfo inspectInput(const std::string& path)
{
    OpenFailure why = OpenFailure::None;
    InputContextPtr context = openMediaInput(path, why);
    if (!context)
        throw EngineError(openFailureText(why, path, Teller::Engine));

    InputInfo info;
    const int video = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0 && isUsableVideoStream(context->streams[video])) {
        info.hasVideo = true;
        info.width = context->streams[video]->codecpar->width;
        info.height = context->streams[video]->codecpar->height;
        info.turn = pictureTurnOf(*context->streams[video]);
    }
    const int audio = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    info.hasAudio = audio >= 0 && isUsableAudioStream(context->streams[audio]);

    if (!info.hasVideo && !info.hasAudio) {
        bool damaged = false;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVMediaType type = context->streams[i]->codecpar->codec_type;
            damaged = damaged || type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
        }
        throw EngineError(damaged ? "The input file " + path + " is damaged: its sound and picture cannot be read."
                                  : "The input file " + path + " holds no sound or picture.");
    }

    info.tags = asfTagsOf(tagsOfTheFile(*context, audio >= 0 ? audio : video).get());
    info.cover = coverPictureOf(context.get());
    if (!info.cover && std::string(context->iformat->name) == "asf")
        info.cover = libraryCoverOf(path);
    // A picture whose frame names no MIME type, which FFmpeg passes over: taken when
    // nothing else is, or when it is the front cover and what FFmpeg gave is not.
    if (!info.cover || info.cover->type != kFrontCover) {
        std::optional<CoverPicture> tagged = id3CoverOf(path);
        if (tagged && (!info.cover || tagged->type == kFrontCover))
            info.cover = std::move(tagged);
    }
    if (info.cover)
        info.cover = coverFittedToTheHeader(*info.cover);

    try {
        const MediaLength length = measureMediaLength(path, std::move(context));
        info.durationMs = length.milliseconds;
        info.timelineContinuous = !length.clockJumps;
        const int64_t shortfall = length.declaredMilliseconds - length.milliseconds;
        if (shortfall > std::max<int64_t>(1000, length.declaredMilliseconds / 10))
            throw EngineError(endsEarlyText(path, length.milliseconds * 1000, length.declaredMilliseconds * 1000));
    } catch (const MediaProbeError& e) {
        throw EngineError(e.what());
    }
    if (info.durationMs <= 0)
        throw EngineError("The input file " + path + " is damaged: it has no playing time.");
    return info;
}

} // namespace moraengine
