#include "StreamEncoder.h"

#include "moraengine/EngineApi.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <new>

namespace moraengine {

void StreamEncoder::open(const AVCodec* codec, const char* what)
{
    m_packet = makePacket();
    const int result = avcodec_open2(m_context.get(), codec, nullptr);
    if (result < 0)
        throw EngineError(std::string("The ") + what + " encoder cannot be set up for this profile ("
                          + ffmpegErrorText(result) + ").");
}

StreamEncoder StreamEncoder::video(const VideoEncoderSettings& settings)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (!codec)
        throw EngineError("This system's FFmpeg libraries have no Windows Media Video 8 encoder.");
    StreamEncoder encoder;
    encoder.m_context.reset(avcodec_alloc_context3(codec));
    if (!encoder.m_context)
        throw std::bad_alloc();
    AVCodecContext* c = encoder.m_context.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->sample_aspect_ratio = {1, 1};
    c->framerate = settings.frameRate;
    c->time_base = av_inv_q(settings.frameRate);
    c->bit_rate = settings.bitRate;
    // A key frame every four seconds: seeking on the handheld stays quick while the
    // bits still go mostly into the pictures.
    c->gop_size = std::max(1, static_cast<int>(av_q2d(settings.frameRate) * 4 + 0.5));
    c->max_b_frames = 0;
    c->qmin = 2;
    c->qmax = 31;
    c->thread_count = 1;
    if (settings.constantRate) {
        // The buffer lets single pictures vary while the rate over any two seconds stays
        // at the budget, which is what keeps the file at its expected size.
        c->rc_max_rate = settings.bitRate;
        c->rc_buffer_size = static_cast<int>(std::min<int64_t>(settings.bitRate * 2, INT32_MAX));
        c->rc_initial_buffer_occupancy = c->rc_buffer_size * 3 / 4;
    }
    if (settings.pass == VideoPass::Analysis)
        c->flags |= AV_CODEC_FLAG_PASS1;
    if (settings.pass == VideoPass::Final) {
        c->flags |= AV_CODEC_FLAG_PASS2;
        encoder.m_analysisIn = settings.analysis;
        c->stats_in = encoder.m_analysisIn.data();
    }
    if (settings.globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Also weigh the motionless choice for every block: noisy sources (film grain, DVD
    // noise) otherwise lure the motion search into vectors that cost bits and show as
    // crawling noise. Better pictures at the same rate for a few per cent of encoding time.
    av_opt_set(c->priv_data, "mpv_flags", "+mv0", 0);
    encoder.open(codec, "video");
    return encoder;
}

StreamEncoder StreamEncoder::audio(const AudioSettings& settings, bool globalHeader)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec)
        throw EngineError("This system's FFmpeg libraries have no Windows Media Audio 2 encoder.");
    StreamEncoder encoder;
    encoder.m_context.reset(avcodec_alloc_context3(codec));
    if (!encoder.m_context)
        throw std::bad_alloc();
    AVCodecContext* c = encoder.m_context.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = settings.sampleRate;
    av_channel_layout_default(&c->ch_layout, settings.channels);
    c->bit_rate = settings.bitRate;
    c->time_base = {1, settings.sampleRate};
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    encoder.open(codec, "audio");
    return encoder;
}

void StreamEncoder::encode(const AVFrame* frame, const PacketHandler& onPacket)
{
    int result = avcodec_send_frame(m_context.get(), frame);
    if (result < 0 && result != AVERROR_EOF)
        throw EngineError("The encoder failed (" + ffmpegErrorText(result) + ").");
    for (;;) {
        result = avcodec_receive_packet(m_context.get(), m_packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0)
            throw EngineError("The encoder failed (" + ffmpegErrorText(result) + ").");
        // One line of statistics per coded picture, as the ffmpeg program logs them.
        if ((m_context->flags & AV_CODEC_FLAG_PASS1) && m_context->stats_out)
            m_analysisOut += m_context->stats_out;
        onPacket(m_packet.get());
        av_packet_unref(m_packet.get());
    }
}

} // namespace moraengine
