#include "VideoChain.h"

#include "PictureFitting.h"

#include "moraengine/EngineApi.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace moraengine {

AVRational frameRateOf(double framesPerSecond)
{
    // 29.97 and its kin are NTSC's 30000/1001, not 2997/100.
    for (const int base : {24, 30, 60}) {
        if (std::fabs(framesPerSecond - base * 1000.0 / 1001.0) < 0.005)
            return {base * 1000, 1001};
    }
    return av_d2q(framesPerSecond, 100000);
}

bool isInterlaced(const AVFrame& picture)
{
    return picture.interlaced_frame != 0;
}

VideoChain::VideoChain(const AVFrame& firstPicture, const CropMargins& crop, const PictureTurn& turn,
                       const VideoSettings& target)
    : m_frameRate(frameRateOf(target.frameRate)), m_width(firstPicture.width), m_height(firstPicture.height),
      m_uprightWidth(turn.swapsSides ? firstPicture.height : firstPicture.width),
      m_uprightHeight(turn.swapsSides ? firstPicture.width : firstPicture.height), m_format(static_cast<AVPixelFormat>(firstPicture.format)), m_crop(crop), m_targetWidth(target.width),
      m_targetHeight(target.height), m_rated(makeFrame())
{
    const AVRational storedAspect = firstPicture.sample_aspect_ratio;
    m_sampleAspect = storedAspect;
    if (m_sampleAspect.num <= 0 || m_sampleAspect.den <= 0)
        m_sampleAspect = {1, 1};  // no aspect information: square pixels
    if (turn.swapsSides)
        m_sampleAspect = {m_sampleAspect.den, m_sampleAspect.num};
    const int cropWidth = m_uprightWidth - crop.left - crop.right;
    const int cropHeight = m_uprightHeight - crop.top - crop.bottom;
    m_place = placePicture(cropWidth, cropHeight, m_sampleAspect, target.width, target.height, target.fit);

    // An interlaced picture holds two moments, a field each; scaled as one picture, moving
    // edges come out combed or doubled. When the picture's part of the frame has no more
    // lines than a field (288 lines of a PAL picture, 240 of an NTSC one, for the
    // handheld's 240), taking the first field in time is enough: it costs nothing (the
    // filter only points into the picture) and keeps nearly all the sharpness of the
    // motion-adaptive filters at a fraction of their cost; needing no neighbouring
    // pictures, it runs after the frame-rate change, and it can start at any picture. The
    // figures live in the engine's README ("Picture shape and interlacing"), where they
    // can be measured again, not here. A taller frame would lose half its lines
    // that way: a motion-adaptive filter (bwdif) fills them in, before the frame-rate
    // change, as it compares each picture with its neighbours; whether it is needed is
    // decided at the first picture.
    // A turned picture's fields lie across it (or upside down): it is deinterlaced whole.
    m_fieldsWhenInterlaced = m_place.height <= cropHeight / 2 && !turn.turns();
    const std::string deinterlaceStep = isInterlaced(firstPicture) && !m_fieldsWhenInterlaced
        ? "bwdif=mode=send_frame:parity=auto:deint=all,"
        : "";
    const AVRational sourceAspect = storedAspect.num > 0 && storedAspect.den > 0 ? storedAspect : AVRational{1, 1};
    const std::string sourceArgs = "video_size=" + std::to_string(m_width) + "x" + std::to_string(m_height)
        + ":pix_fmt=" + std::to_string(m_format) + ":time_base=1/1000000:pixel_aspect="
        + std::to_string(sourceAspect.num) + "/" + std::to_string(sourceAspect.den);
    const std::string turnStep = turn.turns() ? turn.filters + "," : "";
    m_rate = makeFilterChain("buffer", sourceArgs, "buffersink",
                             deinterlaceStep + turnStep + "fps=fps=" + std::to_string(m_frameRate.num) + "/"
                                 + std::to_string(m_frameRate.den) + ":start_time=0:round=near",
                             "picture");
    m_placing = makePlacing(false, true);
    m_conformedFrame = makeFrame();
}

FilterChain VideoChain::makePlacing(bool oneField, bool topFieldFirst) const
{
    const int cropWidth = m_uprightWidth - m_crop.left - m_crop.right;
    const int cropHeight = m_uprightHeight - m_crop.top - m_crop.bottom;
    // The field is taken before the crop, whose margins then count in field lines, so
    // that the colour lines, which alternate between the fields too, stay those of the
    // same field.
    std::string fieldStep;
    int cropY = m_crop.top;
    int scaledFromHeight = cropHeight;
    if (oneField) {
        fieldStep = std::string("field=type=") + (topFieldFirst ? "top" : "bottom") + ",";
        cropY = m_crop.top / 2;
        scaledFromHeight = std::max(1, cropHeight / 2);
    }
    // Shrinking to half the size or less (a DVD picture to the handheld's screen), the
    // scaler's bilinear filter, widened to the shrink as the scaler does, is sharper than
    // area averaging for little more; bicubic is sharper still, but its extra processor
    // time is more than the pipeline can hide on two cores. Smaller changes of size (one
    // field into the frame) keep bicubic: cheap there, and sharper. The measurements are in
    // the engine's README ("How a file is encoded"), kept beside the others.
    const bool largeDownscale = cropWidth >= 2 * m_place.width && scaledFromHeight >= 2 * m_place.height;
    std::string steps = fieldStep + "crop=w=" + std::to_string(cropWidth) + ":h=" + std::to_string(scaledFromHeight)
        + ":x=" + std::to_string(m_crop.left) + ":y=" + std::to_string(cropY)
        + ",scale=w=" + std::to_string(m_place.width) + ":h=" + std::to_string(m_place.height)
        + (largeDownscale ? ":flags=bilinear" : ":flags=bicubic") + ",format=pix_fmts=yuv420p";
    if (!m_place.fillsFrame(m_targetWidth, m_targetHeight))
        steps += ",pad=w=" + std::to_string(m_targetWidth) + ":h=" + std::to_string(m_targetHeight) + ":x="
            + std::to_string(m_place.x) + ":y=" + std::to_string(m_place.y) + ":color=black";
    steps += ",setsar=1";

    const AVRational rated = av_buffersink_get_time_base(m_rate.sink);
    const std::string sourceArgs = "video_size=" + std::to_string(av_buffersink_get_w(m_rate.sink)) + "x"
        + std::to_string(av_buffersink_get_h(m_rate.sink)) + ":pix_fmt="
        + std::to_string(av_buffersink_get_format(m_rate.sink)) + ":time_base=" + std::to_string(rated.num) + "/"
        + std::to_string(rated.den) + ":pixel_aspect=" + std::to_string(m_sampleAspect.num) + "/"
        + std::to_string(m_sampleAspect.den);
    return makeFilterChain("buffer", sourceArgs, "buffersink", steps, "picture");
}

AVRational VideoChain::outputTimeBase() const
{
    return av_buffersink_get_time_base(m_placing.sink);
}

AVFrame* VideoChain::conformed(AVFrame* frame)
{
    if (frame->width == m_width && frame->height == m_height && frame->format == m_format)
        return frame;
    // A stream that changes its picture size midway (a new title, a widescreen
    // advertisement) is scaled back to the size the crop margins were given for.
    // The cached context is handed over: it comes back when it fits, and is freed when
    // it does not, also when no new one can be made.
    m_conformer.reset(sws_getCachedContext(m_conformer.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), m_width, m_height, m_format,
                                           SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_conformer)
        throw EngineError("A picture of an unexpected size cannot be converted.");
    av_frame_unref(m_conformedFrame.get());
    m_conformedFrame->width = m_width;
    m_conformedFrame->height = m_height;
    m_conformedFrame->format = m_format;
    if (av_frame_get_buffer(m_conformedFrame.get(), 0) < 0)
        throw std::bad_alloc();
    const int scaled = sws_scale(m_conformer.get(), frame->data, frame->linesize, 0, frame->height,
                                 m_conformedFrame->data, m_conformedFrame->linesize);
    if (scaled < 0)
        throw EngineError("A picture of an unexpected size cannot be converted (" + ffmpegErrorText(scaled) + ").");
    if (av_frame_copy_props(m_conformedFrame.get(), frame) < 0)
        throw std::bad_alloc();
    return m_conformedFrame.get();
}

void VideoChain::push(AVFrame* frame, int64_t timeUs)
{
    AVFrame* input = conformed(frame);
    input->pts = timeUs;
    const int result = av_buffersrc_add_frame_flags(m_rate.source, input, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result < 0)
        throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
}

void VideoChain::close(int64_t endUs)
{
    if (m_closed)
        return;
    m_closed = true;
    const int result = av_buffersrc_close(m_rate.source, endUs, 0);
    if (result < 0)
        throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
}

bool VideoChain::pull(AVFrame* out)
{
    for (;;) {
        // The placing step gives a picture for each picture put in, at once.
        int result = av_buffersink_get_frame(m_placing.sink, out);
        if (result >= 0)
            return true;
        if (result != AVERROR(EAGAIN))
            throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
        result = av_buffersink_get_frame(m_rate.sink, m_rated.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return false;
        if (result < 0)
            throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
        if (m_fieldsWhenInterlaced && !m_takingFields && isInterlaced(*m_rated)) {
            m_placing = makePlacing(true, m_rated->top_field_first != 0);
            m_takingFields = true;
        }
        result = av_buffersrc_add_frame_flags(m_placing.source, m_rated.get(), 0);
        av_frame_unref(m_rated.get());
        if (result < 0)
            throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
    }
}

} // namespace moraengine
