/*
 * Hands encoded packets to FFmpeg's ASF muxer, whose output comes back through two static
 * callbacks that write to and seek in the caller's descriptor. Calls go in a fixed order: streams
 * are added first, then the header, the packets and the trailer. The write callback keeps the
 * errno of a failed write, since the failure surfaces later as an FFmpeg result, and failWrite
 * turns the two into one message. Progress figures go to the statistics board from two sides: file
 * size from the callback, media time and bit rate from the packets.
 */
#include "AsfWriter.h"

#include "EngineMessages.h"
#include "FaultSeam.h"
#include "moraengine/EngineApi.h"
#include "moraengine/WorkingFile.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace moraengine {
namespace {
constexpr int kIoBufferSize = 16 * 1024;
// The current bit rate is measured over this much media.
constexpr int64_t kRateWindowMs = 3000;
} // namespace

AsfWriter::AsfWriter(int fd, std::string displayPath, StatisticsBoard& statistics, int packetSize)
    : m_fd(fd), m_displayPath(std::move(displayPath)), m_statistics(statistics)
{
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "asf", nullptr) < 0 || !output)
        throw EngineError("This system's FFmpeg libraries cannot write ASF files.");
    // Owned from here on, so that a throw further down the constructor still releases the context.
    m_output.reset(output);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        throw std::bad_alloc();
    // The 1 makes the context writable, and there is no read callback. It keeps this object's
    // address, so the writer must stay where it was built.
    m_output->pb = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &AsfWriter::writeCallback,
                                      &AsfWriter::seekCallback);
    if (!m_output->pb) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    m_output->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The muxer takes packets of 100 to 65,536 bytes. Left at its default size instead,
    // the file would miss the size its bit rates were planned for, without a word.
    const int result = av_opt_set_int(m_output->priv_data, "packet_size", packetSize, 0);
    if (result < 0)
        throw EngineError("The output file " + m_displayPath
                          + " cannot be written: the profile's bit rates call for ASF packets of "
                          + std::to_string(packetSize) + " bytes, which the ASF writer cannot make ("
                          + ffmpegErrorText(result) + ").");
}

AsfWriter::~AsfWriter() = default;

bool AsfWriter::wantsGlobalHeader() const
{
    return (m_output->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

int AsfWriter::addStream(const AVCodecContext* encoder)
{
    AVStream* stream = avformat_new_stream(m_output.get(), nullptr);
    if (!stream)
        throw std::bad_alloc();
    if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        throw std::bad_alloc();
    // Only a hint: the muxer may choose another time base when the header is written, which is why
    // write() rescales to the stream's own.
    stream->time_base = encoder->time_base;
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = encoder->framerate;
        stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
    }
    return stream->index;
}

int AsfWriter::writeCallback(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<AsfWriter*>(opaque);
    if (const int injected = faults::writeError()) {
        self->m_writeErrno = injected;
        return AVERROR(injected);
    }
    if (const int error = writeAll(self->m_fd, data, static_cast<std::size_t>(size))) {
        self->m_writeErrno = error;
        return AVERROR(error);
    }
    self->m_position += size;
    // Rewriting earlier bytes after a seek does not count twice: with 50,000 bytes in the file,
    // 100 bytes written at offset 0 leave the size at 50,000.
    if (self->m_position > self->m_size) {
        self->m_size = self->m_position;
        self->m_statistics.setBytesWritten(self->m_size);
    }
    return size;
}

int64_t AsfWriter::seekCallback(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<AsfWriter*>(opaque);
    if (whence & AVSEEK_SIZE)
        return self->m_size;
    // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek, so it is masked out.
    const off_t result = ::lseek(self->m_fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    if (result < 0)
        return AVERROR(errno);
    self->m_position = result;
    return result;
}

void AsfWriter::failWrite(int result)
{
    const int error = m_writeErrno != 0 ? m_writeErrno : (result == AVERROR(ENOSPC) ? ENOSPC : 0);
    if (error == ENOSPC || error == EDQUOT)
        throw EngineError(diskFullText(m_displayPath, OutputStep::Written));
    if (error == EFBIG)
        throw EngineError("The output file " + m_displayPath + " has grown too large for its disk.");
    if (error != 0)
        throw EngineError("The output file " + m_displayPath + " cannot be written (" + std::strerror(error) + ").");
    throw EngineError("The output file " + m_displayPath + " cannot be written (" + ffmpegErrorText(result) + ").");
}

void AsfWriter::begin(const SourceTags& tags)
{
    applyTags(m_output.get(), tags);
    const int result = avformat_write_header(m_output.get(), nullptr);
    if (result < 0)
        failWrite(result);
    // Pushes the buffered header out now, so that a full disk is reported here and not at some
    // later packet.
    avio_flush(m_output->pb);
    if (m_output->pb->error < 0)
        failWrite(m_output->pb->error);
    m_begun = true;
}

void AsfWriter::noteProgress(const AVPacket* packet, int stream)
{
    const AVRational timeBase = m_output->streams[stream]->time_base;
    if (packet->pts != AV_NOPTS_VALUE) {
        const int64_t endMs = av_rescale_q(packet->pts + packet->duration, timeBase, {1, 1000});
        m_mediaEndMs = std::max(m_mediaEndMs, endMs);
        m_statistics.setMillisecondsWritten(m_mediaEndMs);
    }
    // Stamped with the furthest end so far, not the packet's own time, so the queue stays in time
    // order even when streams interleave or frames are reordered.
    m_recent.emplace_back(m_mediaEndMs, packet->size);
    m_recentBytes += packet->size;
    while (m_recent.size() > 1 && m_recent.front().first < m_mediaEndMs - kRateWindowMs) {
        m_recentBytes -= m_recent.front().second;
        m_recent.pop_front();
    }
    const int64_t spanMs = std::max<int64_t>(m_mediaEndMs - m_recent.front().first, 1);
    // Bytes times 8000 over milliseconds gives bits per second: 375,000 bytes over 3,000 ms make
    // 1,000,000. Early spans under 500 ms are held back as too short to mean much.
    if (spanMs >= 500 || m_mediaEndMs >= kRateWindowMs)
        m_statistics.setCurrentBitRate(static_cast<int32_t>(std::min<int64_t>(m_recentBytes * 8000 / spanMs, INT32_MAX)));
}

void AsfWriter::write(AVPacket* packet, int stream, AVRational encoderTimeBase)
{
    packet->stream_index = stream;
    av_packet_rescale_ts(packet, encoderTimeBase, m_output->streams[stream]->time_base);
    // Must come after the rescaling, whose time base it reads, and before the muxer call, which
    // takes the packet's contents and leaves it blank.
    noteProgress(packet, stream);
    const int result = av_interleaved_write_frame(m_output.get(), packet);
    if (result < 0 || m_output->pb->error < 0)
        failWrite(result < 0 ? result : m_output->pb->error);
}

void AsfWriter::finish()
{
    if (!m_begun)
        return;
    int result = av_write_trailer(m_output.get());
    avio_flush(m_output->pb);
    if (result >= 0 && m_output->pb->error < 0)
        result = m_output->pb->error;
    if (result < 0)
        failWrite(result);
    m_begun = false;
}

} // namespace moraengine
