/*
 * Reads the size, sample aspect and field order of a source's picture with ffprobe and writes
 * ffmpeg filter chains from them. The conversion chain, the reference chain and the comparison
 * crop all get their rectangle from placementOf. They must be given the same source and video
 * settings, or the crop would no longer cover the picture that the other two placed.
 */
#include "SourcePicture.h"

#include "FfmpegConversion.h"
#include "PictureFitting.h"
#include "ProcessRun.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace morabench {
namespace {

moraengine::PicturePlacement placementOf(const SourcePicture& source, const moraengine::VideoSettings& video)
{
    return moraengine::placePicture(source.width, source.height, AVRational{source.aspectNum, source.aspectDen},
                                    video.width, video.height, video.fit);
}

std::string barsOf(const moraengine::PicturePlacement& place, const moraengine::VideoSettings& video)
{
    // A picture that fills the frame needs no pad filter. Otherwise, a 640x360 picture at 0,60 in
    // a 640x480 frame gives ",pad=640:480:0:60:black"; the leading comma lets the result be
    // appended to a chain.
    if (place.fillsFrame(video.width, video.height))
        return std::string();
    return ",pad=" + std::to_string(video.width) + ":" + std::to_string(video.height) + ":" + std::to_string(place.x)
        + ":" + std::to_string(place.y) + ":black";
}

std::string sizeOf(const moraengine::PicturePlacement& place)
{
    return std::to_string(place.width) + ":" + std::to_string(place.height);
}

} // namespace

SourcePicture probeSourcePicture(const std::string& input)
{
    const ProcessOutcome probe = runOrThrow({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                             "stream=width,height,sample_aspect_ratio,field_order", "-of",
                                             "default=noprint_wrappers=1", input});
    // Fields that ffprobe does not print keep their defaults. An aspect of "N/A" matches nothing
    // in sscanf, so it stays 0:1.
    SourcePicture picture;
    std::istringstream lines(probe.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "width")
            picture.width = std::atoi(value.c_str());
        else if (key == "height")
            picture.height = std::atoi(value.c_str());
        else if (key == "sample_aspect_ratio")
            std::sscanf(value.c_str(), "%d:%d", &picture.aspectNum, &picture.aspectDen);
        else if (key == "field_order") {
            // Other values, such as "progressive" or "unknown", count as not interlaced;
            // topFieldFirst then has no effect, as it is read only for interlaced sources.
            picture.interlaced = value == "tt" || value == "bb" || value == "tb" || value == "bt";
            picture.topFieldFirst = value == "tt" || value == "tb";
        }
    }
    return picture;
}

std::string conversionFilters(const SourcePicture& source, const moraengine::VideoSettings& video)
{
    const moraengine::PicturePlacement place = placementOf(source, video);
    // As the engine chooses: one field when the picture's part of the frame has no more
    // lines than a field, otherwise a motion-adaptive filter.
    const bool oneField = place.height <= source.height / 2;
    std::string filters;
    // bwdif stands before fps because it looks at neighbouring pictures, which the rate change may
    // drop or repeat. send_frame gives one picture per frame, so the rate is not doubled.
    if (source.interlaced && !oneField)
        filters += "bwdif=mode=send_frame:parity=auto:deint=all,";
    filters += "fps=" + rateText(video.frameRate);
    // Taking a field needs only the picture itself, so it can follow fps and is spared for dropped
    // pictures.
    if (source.interlaced && oneField)
        filters += std::string(",field=") + (source.topFieldFirst ? "top" : "bottom");
    return filters + ",scale=" + sizeOf(place) + barsOf(place, video);
}

std::string referenceFilters(const SourcePicture& source, const moraengine::VideoSettings& video)
{
    const moraengine::PicturePlacement place = placementOf(source, video);
    std::string filters;
    if (source.interlaced)
        filters += "bwdif=mode=send_frame:parity=auto:deint=all,";
    // The bars are added after the scale, at the same offsets as in the conversion, so that one
    // crop fits both.
    return filters + "fps=fps=" + rateText(video.frameRate) + ":start_time=0:round=near,scale=" + sizeOf(place)
        + ":flags=lanczos+accurate_rnd+full_chroma_int,setsar=1,format=yuv420p" + barsOf(place, video);
}

std::string pictureArea(const SourcePicture& source, const moraengine::VideoSettings& video)
{
    const moraengine::PicturePlacement place = placementOf(source, video);
    return "crop=" + sizeOf(place) + ":" + std::to_string(place.x) + ":" + std::to_string(place.y);
}

} // namespace morabench
