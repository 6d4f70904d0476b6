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

VideoChain::VideoChain(const AVFrame& firstPicture, const CropMargins& crop, const VideoSettings& target)
    : m_frameRate(frameRateOf(target.frameRate)), m_width(firstPicture.width), m_height(firstPicture.height),
      m_format(static_cast<AVPixelFormat>(firstPicture.format)), m_deinterlace(isInterlaced(firstPicture))
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        throw std::bad_alloc();
    m_graph->nb_threads = 1;

    AVRational sampleAspect = firstPicture.sample_aspect_ratio;
    if (sampleAspect.num <= 0 || sampleAspect.den <= 0)
        sampleAspect = {1, 1};  // no aspect information: square pixels
    const std::string sourceArgs = "video_size=" + std::to_string(m_width) + "x" + std::to_string(m_height)
        + ":pix_fmt=" + std::to_string(m_format) + ":time_base=1/1000000:pixel_aspect="
        + std::to_string(sampleAspect.num) + "/" + std::to_string(sampleAspect.den);
    const int cropWidth = m_width - crop.left - crop.right;
    const int cropHeight = m_height - crop.top - crop.bottom;
    const PicturePlacement place = placePicture(cropWidth, cropHeight, sampleAspect, target.width, target.height, target.fit);

    // An interlaced picture holds two moments, a field each; scaled as one picture, moving
    // edges come out combed or doubled. When the picture's part of the frame has no more
    // lines than a field (288 lines of a PAL picture, 240 of an NTSC one, for the
    // handheld's 240), taking the first field in time is enough: it costs nothing (the
    // filter only points into the picture), measured sharper than blending, above one
    // motion-adaptive filter and within 0.002 SSIM of the best, at a fraction of their cost
    // (engine README); needing no neighbouring pictures, it runs after the frame-rate
    // change. The field is taken before the crop, whose margins then count in field lines,
    // so that the colour lines, which alternate between the fields too, stay those of the
    // same field. A taller frame would lose half its lines that way: a motion-adaptive
    // filter (bwdif) fills them in, before the frame-rate change, as it compares each
    // picture with its neighbours.
    std::string deinterlaceStep;
    std::string fieldStep;
    int cropY = crop.top;
    int scaledFromHeight = cropHeight;
    if (m_deinterlace && place.height <= cropHeight / 2) {
        fieldStep = std::string(",field=type=") + (firstPicture.top_field_first ? "top" : "bottom");
        cropY = crop.top / 2;
        scaledFromHeight = std::max(1, cropHeight / 2);
    } else if (m_deinterlace) {
        deinterlaceStep = "bwdif=mode=send_frame:parity=auto:deint=all,";
    }
    // Shrinking to half the size or less (a DVD picture to the handheld's screen), the
    // scaler's bilinear filter, widened to the shrink as the scaler does, costs what area
    // averaging does and about 60 % of bicubic, and is sharper than area averaging (SSIM
    // of the coded picture 0.003 higher); bicubic would add another 0.0035 for 0.4 s of
    // processor time a minute of DVD, which the pipeline cannot hide on two cores. Smaller
    // changes of size (one field into the frame) keep bicubic: cheap there, and sharper.
    const bool largeDownscale = cropWidth >= 2 * place.width && scaledFromHeight >= 2 * place.height;
    std::string chain = deinterlaceStep + "fps=fps=" + std::to_string(m_frameRate.num) + "/" + std::to_string(m_frameRate.den)
        + ":start_time=0:round=near" + fieldStep
        + ",crop=w=" + std::to_string(cropWidth) + ":h=" + std::to_string(scaledFromHeight) + ":x="
        + std::to_string(crop.left) + ":y=" + std::to_string(cropY)
        + ",scale=w=" + std::to_string(place.width) + ":h=" + std::to_string(place.height)
        + (largeDownscale ? ":flags=bilinear" : ":flags=bicubic") + ",format=pix_fmts=yuv420p";
    if (!place.fillsFrame(target.width, target.height))
        chain += ",pad=w=" + std::to_string(target.width) + ":h=" + std::to_string(target.height) + ":x="
            + std::to_string(place.x) + ":y=" + std::to_string(place.y) + ":color=black";
    chain += ",setsar=1";

    int result = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", sourceArgs.c_str(),
                                              nullptr, m_graph.get());
    if (result >= 0)
        result = avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                              m_graph.get());
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (result >= 0 && outputs && inputs) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_sink;
        result = avfilter_graph_parse_ptr(m_graph.get(), chain.c_str(), &inputs, &outputs, nullptr);
    } else if (result >= 0) {
        result = AVERROR(ENOMEM);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0)
        result = avfilter_graph_config(m_graph.get(), nullptr);
    if (result < 0)
        throw EngineError("The picture conversion cannot be set up (" + ffmpegErrorText(result) + ").");
    m_conformedFrame = makeFrame();
}

VideoChain::~VideoChain()
{
    sws_freeContext(m_conformer);
}

AVRational VideoChain::outputTimeBase() const
{
    return av_buffersink_get_time_base(m_sink);
}

AVFrame* VideoChain::conformed(AVFrame* frame)
{
    if (frame->width == m_width && frame->height == m_height && frame->format == m_format)
        return frame;
    // A stream that changes its picture size midway (a new title, a widescreen
    // advertisement) is scaled back to the size the crop margins were given for.
    m_conformer = sws_getCachedContext(m_conformer, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), m_width, m_height, m_format,
                                       SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_conformer)
        throw EngineError("A picture of an unexpected size cannot be converted.");
    av_frame_unref(m_conformedFrame.get());
    m_conformedFrame->width = m_width;
    m_conformedFrame->height = m_height;
    m_conformedFrame->format = m_format;
    if (av_frame_get_buffer(m_conformedFrame.get(), 0) < 0)
        throw std::bad_alloc();
    sws_scale(m_conformer, frame->data, frame->linesize, 0, frame->height, m_conformedFrame->data,
              m_conformedFrame->linesize);
    av_frame_copy_props(m_conformedFrame.get(), frame);
    return m_conformedFrame.get();
}

void VideoChain::push(AVFrame* frame, int64_t timeUs)
{
    AVFrame* input = conformed(frame);
    input->pts = timeUs;
    const int result = av_buffersrc_add_frame_flags(m_source, input, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result < 0)
        throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
}

void VideoChain::close(int64_t endUs)
{
    if (m_closed)
        return;
    m_closed = true;
    av_buffersrc_close(m_source, endUs, 0);
}

bool VideoChain::pull(AVFrame* out)
{
    const int result = av_buffersink_get_frame(m_sink, out);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return false;
    if (result < 0)
        throw EngineError("A picture cannot be converted (" + ffmpegErrorText(result) + ").");
    return true;
}

} // namespace moraengine
