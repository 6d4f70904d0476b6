#include "CoverFitting.h"

#include "AsfPicture.h"
#include "FfmpegPtr.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <optional>

namespace moraengine {
namespace {

constexpr int kLongestSide = 320;
constexpr std::size_t kMostValueBytes = 0xFFFF;

FramePtr decodedPicture(const CoverPicture& cover)
{
    const AVCodec* codec = avcodec_find_decoder(cover.mimeType == "image/png" ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG);
    CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
    PacketPtr packet(av_packet_alloc());
    FramePtr picture(av_frame_alloc());
    if (!context || !packet || !picture || avcodec_open2(context.get(), codec, nullptr) < 0
        || av_new_packet(packet.get(), static_cast<int>(cover.data.size())) < 0)
        return {};
    std::copy(cover.data.begin(), cover.data.end(), packet->data);
    if (avcodec_send_packet(context.get(), packet.get()) < 0 || avcodec_send_packet(context.get(), nullptr) < 0
        || avcodec_receive_frame(context.get(), picture.get()) < 0 || picture->width <= 0 || picture->height <= 0)
        return {};
    return picture;
}

// The picture at the size, in the JPEG coder's pixel format.
FramePtr scaledPicture(const AVFrame& source, int width, int height)
{
    FramePtr scaled(av_frame_alloc());
    if (!scaled)
        return {};
    scaled->width = width;
    scaled->height = height;
    scaled->format = AV_PIX_FMT_YUVJ420P;
    if (av_frame_get_buffer(scaled.get(), 0) < 0)
        return {};
    SwsPtr scaler(sws_getContext(source.width, source.height, static_cast<AVPixelFormat>(source.format), width, height,
                                 AV_PIX_FMT_YUVJ420P, SWS_BICUBIC | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!scaler
        || sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, scaled->data, scaled->linesize) < 0)
        return {};
    return scaled;
}

// The picture coded as JPEG at the quantiser (2 best, 31 worst).
std::optional<std::vector<uint8_t>> jpegOf(const AVFrame& picture, int quantiser)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_clone(&picture));
    if (!context || !packet || !frame)
        return std::nullopt;
    context->width = picture.width;
    context->height = picture.height;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->time_base = {1, 25};
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * quantiser;
    frame->quality = context->global_quality;
    frame->pts = 0;
    if (avcodec_open2(context.get(), codec, nullptr) < 0 || avcodec_send_frame(context.get(), frame.get()) < 0
        || avcodec_send_frame(context.get(), nullptr) < 0 || avcodec_receive_packet(context.get(), packet.get()) < 0)
        return std::nullopt;
    return std::vector<uint8_t>(packet->data, packet->data + packet->size);
}

} // namespace

bool coverFitsTheHeader(const CoverPicture& cover)
{
    return wmPictureValue(cover).size() <= kMostValueBytes;
}

CoverPicture coverFittedToTheHeader(const CoverPicture& cover)
{
    if (coverFitsTheHeader(cover))
        return cover;
    const FramePtr source = decodedPicture(cover);
    if (!source)
        return cover;
    const double shrink = std::min(1.0, double(kLongestSide) / std::max(source->width, source->height));
    // Smaller still only where the best of the qualities does not fit (noise, say).
    for (double size = 1.0; size >= 0.25; size *= 0.75) {
        const int width = std::max(2, static_cast<int>(source->width * shrink * size) & ~1);
        const int height = std::max(2, static_cast<int>(source->height * shrink * size) & ~1);
        const FramePtr scaled = scaledPicture(*source, width, height);
        if (!scaled)
            return cover;
        for (const int quantiser : {2, 3, 4, 6, 8, 12, 16, 24, 31}) {
            std::optional<std::vector<uint8_t>> jpeg = jpegOf(*scaled, quantiser);
            if (!jpeg)
                return cover;
            CoverPicture fitted = cover;
            fitted.mimeType = "image/jpeg";
            fitted.data = std::move(*jpeg);
            if (coverFitsTheHeader(fitted))
                return fitted;
        }
    }
    return cover;
}

} // namespace moraengine
