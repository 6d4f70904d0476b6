#include "InputInspection.h"

#include "EngineMessages.h"
#include "FfmpegPtr.h"
#include "OpenedMediaLength.h"
#include "moraengine/EngineApi.h"
#include "moraengine/MediaLength.h"

#include <algorithm>
#include <sys/stat.h>

namespace moraengine {

InputInfo inspectInput(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw EngineError("The input file " + path + " does not exist.");
    if (S_ISDIR(status.st_mode))
        throw EngineError("The input " + path + " is a folder, not a media file.");
    if (status.st_size == 0)
        throw EngineError("The input file " + path + " is empty.");

    std::string reason;
    InputContextPtr context = openMediaInput(path, reason);
    if (!context) {
        if (reason == "unreadable")
            throw EngineError("The input file " + path + " cannot be read.");
        if (reason == "unreadable-streams")
            throw EngineError("The input file " + path + " is damaged: its streams cannot be read.");
        throw EngineError("The input file " + path + " is not a media file the encoder can read.");
    }

    InputInfo info;
    const int video = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0 && isUsableVideoStream(context->streams[video])) {
        info.hasVideo = true;
        info.width = context->streams[video]->codecpar->width;
        info.height = context->streams[video]->codecpar->height;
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

    info.tags = asfTagsOf(context->metadata);
    info.cover = coverPictureOf(context.get());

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
