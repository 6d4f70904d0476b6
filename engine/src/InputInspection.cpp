#include "InputInspection.h"

#include "EngineMessages.h"
#include "FfmpegPtr.h"
#include "MediaInput.h"
#include "OpenedMediaLength.h"
#include "moraengine/EngineApi.h"
#include "moraengine/MediaLength.h"

#include <algorithm>

namespace moraengine {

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
