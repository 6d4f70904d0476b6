#include "InputDecoder.h"

#include "MediaInput.h"
#include "SkippablePictures.h"

#include "moraengine/EngineApi.h"

#include <algorithm>
#include <new>

namespace moraengine {
namespace {

// Reading starts this far before the trim start, so that the key frame the seek lands on
// and the frames up to the trim start can be decoded and dropped.
constexpr int64_t kSeekLeadUs = 3'000'000;

// With three times the output's pixels a second or more (a DVD into the handheld's
// frame) the reader needs as much processor time as the other stages together, or more,
// and sets the pace while the converter and the encoder wait. Then the decoder splits each
// picture's slices over two threads. A smaller source (a VCD) keeps one; there the encoder
// is the larger stage. Why three: the measurements in the engine's README ("The stages on
// two cores"), kept there so that they can be measured again without touching the code.
constexpr double kDecodeHeavySourceShare = 3.0;

int pictureDecoderThreads(const AVStream& stream, int64_t outputPixelsPerSecond)
{
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream.r_frame_rate;
    if (outputPixelsPerSecond <= 0 || rate.num <= 0 || rate.den <= 0)
        return 1;
    const double sourcePixelsPerSecond
        = static_cast<double>(stream.codecpar->width) * stream.codecpar->height * av_q2d(rate);
    return sourcePixelsPerSecond >= kDecodeHeavySourceShare * static_cast<double>(outputPixelsPerSecond) ? 2 : 1;
}

} // namespace

InputDecoder::InputDecoder(const std::string& path, const Request& request)
    : m_path(path), m_request(request), m_frame(makeFrame())
{
    m_input = openMediaInput(path);
    if (!m_input)
        throw EngineError("The input file " + path + " cannot be opened.");
    m_startUs = m_input->start_time != AV_NOPTS_VALUE ? m_input->start_time : 0;
    m_unwrapper = TimelineUnwrapper((m_input->iformat->flags & AVFMT_TS_DISCONT) != 0);
    if (request.video)
        openDecoder(m_video, AVMEDIA_TYPE_VIDEO);
    if (request.audio)
        openDecoder(m_audio, AVMEDIA_TYPE_AUDIO);
    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        if (static_cast<int>(i) != m_video.index && static_cast<int>(i) != m_audio.index)
            m_input->streams[i]->discard = AVDISCARD_ALL;
    }
}

void InputDecoder::openDecoder(StreamDecoder& decoder, AVMediaType type)
{
    const bool video = type == AVMEDIA_TYPE_VIDEO;
    decoder.index = av_find_best_stream(m_input.get(), type, -1, -1, nullptr, 0);
    const AVStream* stream = decoder.index >= 0 ? m_input->streams[decoder.index] : nullptr;
    if (!stream || !(video ? isUsableVideoStream(stream) : isUsableAudioStream(stream)))
        throw EngineError("The input file " + m_path + (video ? " has no picture." : " has no sound."));
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    decoder.codec.reset(avcodec_alloc_context3(codec));
    if (!decoder.codec)
        throw std::bad_alloc();
    int result = avcodec_parameters_to_context(decoder.codec.get(), stream->codecpar);
    decoder.codec->pkt_timebase = stream->time_base;
    // The pipeline already runs decoding beside conversion and encoding; a second thread
    // only where decoding outweighs the other stages. Slices are decoded exactly as on one
    // thread, so the pictures stay the same.
    decoder.codec->thread_count = video ? pictureDecoderThreads(*stream, m_request.outputPixelsPerSecond) : 1;
    decoder.codec->thread_type = FF_THREAD_SLICE;
    // The MPEG-1/2 decoder's fast path leaves out the mismatch control of the inverse
    // transform: pictures differ from the exact ones by far less than the handheld's
    // coded picture can show, for less decoding (measured: engine README, "The stages on
    // two cores").
    if (codec->id == AV_CODEC_ID_MPEG1VIDEO || codec->id == AV_CODEC_ID_MPEG2VIDEO)
        decoder.codec->flags2 |= AV_CODEC_FLAG2_FAST;
    if (result >= 0)
        result = avcodec_open2(decoder.codec.get(), codec, nullptr);
    if (result < 0)
        throw EngineError("The input file " + m_path + (video ? " has a picture" : " has sound")
                          + " the encoder cannot decode (" + ffmpegErrorText(result) + ").");
}

void InputDecoder::seekToMarkIn()
{
    const int64_t target = m_startUs + m_request.markInUs - kSeekLeadUs;
    if (target <= m_startUs)
        return;
    if (avformat_seek_file(m_input.get(), -1, INT64_MIN, target, target, 0) < 0)
        return;  // reading from the start is slower but just as exact
    for (StreamDecoder* d : {&m_video, &m_audio}) {
        if (d->codec)
            avcodec_flush_buffers(d->codec.get());
    }
    m_unwrapper = TimelineUnwrapper((m_input->iformat->flags & AVFMT_TS_DISCONT) != 0);
    m_checkSeekLanding = true;
}

void InputDecoder::rewindToStart()
{
    // Aimed a second before the start, not at it: the start is the first picture's display
    // time, and a stream with B pictures stamps its first packets (decode times) earlier.
    // An MPEG program stream's seek, which goes by those stamps, aimed at the start lands
    // just after the first key frame, and the pictures up to the next one are lost; in
    // joined recordings it can land in a later part. A demuxer whose index holds nothing
    // before the aim (AVI's) refuses the seek, and the start itself is tried then.
    constexpr int64_t kRewindLeadUs = 1'000'000;
    const int64_t early = m_startUs - kRewindLeadUs;
    if (avformat_seek_file(m_input.get(), -1, INT64_MIN, early, m_startUs, 0) < 0
        && avformat_seek_file(m_input.get(), -1, INT64_MIN, m_startUs, m_startUs, 0) < 0
        && avformat_seek_file(m_input.get(), -1, 0, 0, 0, AVSEEK_FLAG_BYTE) < 0)
        throw EngineError("The input file " + m_path + " cannot be read from its start again.");
    for (StreamDecoder* d : {&m_video, &m_audio}) {
        if (d->codec)
            avcodec_flush_buffers(d->codec.get());
        d->reachedUs = 0;
        d->nextUs = AV_NOPTS_VALUE;
        d->frames = 0;
    }
    m_unwrapper = TimelineUnwrapper((m_input->iformat->flags & AVFMT_TS_DISCONT) != 0);
    m_checkSeekLanding = false;
}

int64_t InputDecoder::frameDuration(const StreamDecoder& decoder, const AVFrame* frame) const
{
    const AVStream* stream = m_input->streams[decoder.index];
    if (&decoder == &m_audio)
        return frame->sample_rate > 0 ? av_rescale(frame->nb_samples, AV_TIME_BASE, frame->sample_rate) : 0;
    if (frame->pkt_duration > 0)
        return av_rescale_q(frame->pkt_duration, stream->time_base, AV_TIME_BASE_Q);
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 40'000;
    return av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
}

int64_t InputDecoder::frameTime(StreamDecoder& decoder, const AVFrame* frame) const
{
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pts;
    if (stamp != AV_NOPTS_VALUE)
        return av_rescale_q(stamp, m_input->streams[decoder.index]->time_base, AV_TIME_BASE_Q) - m_startUs;
    return decoder.nextUs != AV_NOPTS_VALUE ? decoder.nextUs : 0;
}

// Decoders of MPEG-2 and the like flag each interlaced picture themselves; for others the
// container's field order (an AVI or QuickTime of camera material) tells.
void InputDecoder::markFieldOrder(AVFrame* picture) const
{
    if (picture->interlaced_frame)
        return;
    switch (m_input->streams[m_video.index]->codecpar->field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_TB:
        picture->interlaced_frame = 1;
        picture->top_field_first = 1;
        break;
    case AV_FIELD_BB:
    case AV_FIELD_BT:
        picture->interlaced_frame = 1;
        picture->top_field_first = 0;
        break;
    default:
        break;
    }
}

// A B picture that the rate change drops is not decoded: nothing refers to it, so the
// pictures decoded and shown are the same without it. Only while the reading position is
// known (not while a seek's landing is checked) and for pictures with a time of their own.
bool InputDecoder::leaveUndecoded(const AVPacket& packet)
{
    const AVCodecID codec = m_video.codec->codec_id;
    if (m_request.outputFrameRate.num <= 0 || m_checkSeekLanding || packet.pts == AV_NOPTS_VALUE
        || (codec != AV_CODEC_ID_MPEG1VIDEO && codec != AV_CODEC_ID_MPEG2VIDEO))
        return false;
    const AVStream* stream = m_input->streams[m_video.index];
    int64_t durationUs = 0;
    if (packet.duration > 0) {
        durationUs = av_rescale_q(packet.duration, stream->time_base, AV_TIME_BASE_Q);
    } else if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
        durationUs = av_rescale_q(1, av_inv_q(stream->avg_frame_rate), AV_TIME_BASE_Q);
    }
    const int64_t timeUs = av_rescale_q(packet.pts, stream->time_base, AV_TIME_BASE_Q) - m_startUs;
    // The timing first: it is cheap, and when the rates match (PAL into 25 a second) it
    // spares a scan of every packet's bytes for its picture types.
    if (!rateChangeDrops(timeUs - m_request.markInUs, durationUs, m_request.outputFrameRate)
        || !holdsOnlyUnreferencedPictures(packet.data, packet.size))
        return false;
    m_video.reachedUs = std::max(m_video.reachedUs, timeUs + durationUs);
    return true;
}

bool InputDecoder::allPastMarkOut() const
{
    if (!m_request.markOutUs)
        return false;
    return (!m_video.codec || m_video.pastMarkOut) && (!m_audio.codec || m_audio.pastMarkOut);
}

// False when the seek before the trim start turned out to have overshot it (the first
// picture after it comes too late): nothing of this packet was handed on, and reading must
// start again from the file's start. The caller sees to that.
bool InputDecoder::decodePacket(StreamDecoder& decoder, const AVPacket* packet, const FrameHandler& handler)
{
    StreamDecoder& primary = m_video.codec ? m_video : m_audio;
    int sent = avcodec_send_packet(decoder.codec.get(), packet);
    if (sent == AVERROR(ENOMEM))
        throw std::bad_alloc();
    if (sent < 0 && sent != AVERROR_EOF && sent != AVERROR(EAGAIN))
        ++decoder.errors;  // a damaged packet: the decoder conceals what it can

    for (;;) {
        const int received = avcodec_receive_frame(decoder.codec.get(), m_frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        if (received == AVERROR(ENOMEM))
            throw std::bad_alloc();
        if (received < 0) {
            ++decoder.errors;
            break;
        }
        const int64_t time = frameTime(decoder, m_frame.get());
        const int64_t duration = frameDuration(decoder, m_frame.get());
        decoder.nextUs = time + duration;

        if (m_checkSeekLanding) {
            if (&decoder != &primary) {
                av_frame_unref(m_frame.get());
                continue;  // before the first picture after the seek: too early anyway
            }
            m_checkSeekLanding = false;
            if (time > m_request.markInUs) {
                // The seek overshot the trim start: read from the start instead.
                av_frame_unref(m_frame.get());
                return false;
            }
        }
        ++decoder.frames;
        decoder.reachedUs = std::max(decoder.reachedUs, time + duration);
        if (m_request.markOutUs && time >= *m_request.markOutUs) {
            decoder.pastMarkOut = true;
            av_frame_unref(m_frame.get());
            continue;
        }
        if (&decoder == &m_video)
            markFieldOrder(m_frame.get());
        handler(m_frame.get(), time);
        av_frame_unref(m_frame.get());
    }

    if (sent == AVERROR(EAGAIN) && packet)
        return decodePacket(decoder, packet, handler);
    return true;
}

InputDecoder::End InputDecoder::run(const std::atomic<bool>& cancel, const FrameHandler& onVideo,
                                    const FrameHandler& onAudio)
{
    if (m_request.markInUs > 0 && m_request.maySeek)
        seekToMarkIn();

    PacketPtr packet = makePacket();
    while (!cancel.load()) {
        if (m_restartFromStart) {
            m_restartFromStart = false;
            rewindToStart();
        }
        const int result = av_read_frame(m_input.get(), packet.get());
        if (result == AVERROR(ENOMEM))
            throw std::bad_alloc();
        if (result < 0) {
            if (result != AVERROR_EOF && m_input->pb && m_input->pb->error < 0)
                throw EngineError("The input file " + m_path + " could not be read to its end ("
                                  + ffmpegErrorText(m_input->pb->error) + ").");
            // The end of the data the demuxer could make sense of: the decoders give up
            // the frames they held back. After a seek close to the end, the first picture
            // after it may come only now and show that the seek overshot; the sound is
            // then not drained (its frames would come twice) and reading starts again.
            if (cancel.load()
                || ((!m_video.codec || decodePacket(m_video, nullptr, onVideo))
                    && (!m_audio.codec || decodePacket(m_audio, nullptr, onAudio))))
                break;
            m_restartFromStart = true;
            continue;
        }
        StreamDecoder* decoder = packet->stream_index == m_video.index ? &m_video
            : packet->stream_index == m_audio.index                    ? &m_audio
                                                                       : nullptr;
        if (decoder && decoder->codec && !decoder->pastMarkOut) {
            const AVStream* stream = m_input->streams[packet->stream_index];
            const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (stamp != AV_NOPTS_VALUE) {
                const int64_t us = av_rescale_q(stamp, stream->time_base, AV_TIME_BASE_Q);
                const int64_t step = av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q);
                const int64_t shift = m_unwrapper.unwrap(packet->stream_index, us, step) - us;
                if (shift != 0) {
                    const int64_t shiftTicks = av_rescale_q(shift, AV_TIME_BASE_Q, stream->time_base);
                    if (packet->pts != AV_NOPTS_VALUE)
                        packet->pts += shiftTicks;
                    if (packet->dts != AV_NOPTS_VALUE)
                        packet->dts += shiftTicks;
                }
            }
            ++decoder->packets;
            if ((decoder != &m_video || !leaveUndecoded(*packet))
                && !decodePacket(*decoder, packet.get(), decoder == &m_video ? onVideo : onAudio))
                m_restartFromStart = true;  // before the next packet is read
        }
        av_packet_unref(packet.get());
        if (allPastMarkOut())
            return End::MarkOut;
    }
    if (cancel.load())
        return End::Cancelled;
    return allPastMarkOut() ? End::MarkOut : End::EndOfFile;
}

} // namespace moraengine
