/*
 * Works out how long a file plays, from its headers where they can be relied on and from every
 * packet where they cannot. Opening checks that the file has a usable audio or video stream; then
 * the length is read at once, or the time stamps are first sampled across the file when the format
 * allows its clock to jump. A length guessed from the bit rate, or samples that do not rise
 * evenly, lead to a full read on a newly opened context. Inside, times are microseconds, and they
 * are rounded to milliseconds only in the result.
 */
#include "moraengine/MediaLength.h"

#include "FfmpegPtr.h"
#include "MediaInput.h"
#include "OpenedMediaLength.h"
#include "moraengine/TimelineUnwrapper.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace moraengine {
namespace {

// The samples start at 0/16, 1/16 and so on up to 15/16 of the file's bytes, so none is asked for
// at the very end, where no packet might follow.
constexpr int kSamplePoints = 16;

bool isAudioOrVideo(const AVStream* stream)
{
    return isUsableAudioStream(stream) || isUsableVideoStream(stream);
}

// With a time base of 1/90000, 90000 ticks become 1000000. AV_NOPTS_VALUE is a marker and not a
// time, so callers must sort it out before they convert.
int64_t toMicroseconds(int64_t value, AVRational timeBase)
{
    return av_rescale_q(value, timeBase, AV_TIME_BASE_Q);
}

// Never returns null: a failed opening and a file without a usable stream both end in
// MediaProbeError, so callers use the context without a test.
InputContextPtr openOrThrow(const std::string& path)
{
    OpenFailure why = OpenFailure::None;
    InputContextPtr context = openMediaInput(path, why);
    if (!context)
        throw MediaProbeError(openFailureText(why, path, Teller::LengthProbe));
    bool anyMedia = false;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        anyMedia = anyMedia || isAudioOrVideo(context->streams[i]);
    if (!anyMedia)
        throw MediaProbeError("The file " + path + " holds no sound or picture.");
    return context;
}

// Reads every packet: the length of the continuous timeline of the media streams.
MediaLength scannedLength(const std::string& path)
{
    InputContextPtr context = openOrThrow(path);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (!isAudioOrVideo(context->streams[i]))
            context->streams[i]->discard = AVDISCARD_ALL;
    }
    // Only formats flagged as able to jump are unwrapped; for others the stamps pass through and
    // jumps() stays 0.
    TimelineUnwrapper unwrapper((context->iformat->flags & AVFMT_TS_DISCONT) != 0);
    // The two limits start crossed over, so first > last after the loop means that no packet had a
    // usable time stamp.
    int64_t first = std::numeric_limits<int64_t>::max();
    int64_t last = std::numeric_limits<int64_t>::min();
    PacketPtr packet = makePacket();
    // Stops at a read error as well as at the end of the file, so a damaged file is measured as
    // far as it can be read.
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        if (isAudioOrVideo(stream) && (packet->dts != AV_NOPTS_VALUE || packet->pts != AV_NOPTS_VALUE)) {
            // Jumps are looked for in the decoding times, which rise within a stream, while
            // presentation times step back and forth where pictures are reordered.
            const int64_t dts = toMicroseconds(packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts, stream->time_base);
            const int64_t step = toMicroseconds(packet->duration, stream->time_base);
            const int64_t unwrapped = unwrapper.unwrap(packet->stream_index, dts, step);
            // The presentation time moves by the same shift as its decoding time: dts 1000000
            // unwrapped to 61000000 takes pts 1080000 to 61080000.
            const int64_t pts = packet->pts != AV_NOPTS_VALUE
                ? toMicroseconds(packet->pts, stream->time_base) + (unwrapped - dts) : unwrapped;
            first = std::min(first, pts);
            // The last packet plays for its own duration too; without it the length would end
            // where that packet begins.
            last = std::max(last, pts + std::max<int64_t>(step, 0));
        }
        av_packet_unref(packet.get());
    }
    if (first > last)
        throw MediaProbeError("The file " + path + " holds no sound or picture that can be read.");
    // Adding 500 rounds to the nearest millisecond: 1234567 gives 1235. The declared length stays
    // 0 here and is filled in by the caller.
    return {(last - first + 500) / 1000, unwrapper.jumps() > 0};
}

// The first time stamp found at a byte position, or AV_NOPTS_VALUE.
int64_t timeNearByte(AVFormatContext* context, int64_t position, AVPacket* packet)
{
    // Lowest, wanted and highest position are the same, which leaves the seek no room to land
    // elsewhere. Input that cannot seek by bytes fails here, and the file is then read through.
    if (avformat_seek_file(context, -1, position, position, position, AVSEEK_FLAG_BYTE) < 0)
        return AV_NOPTS_VALUE;
    for (int tries = 0; tries < 64; ++tries) {
        if (av_read_frame(context, packet) < 0)
            return AV_NOPTS_VALUE;
        const AVStream* stream = context->streams[packet->stream_index];
        const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        const bool usable = isAudioOrVideo(stream) && stamp != AV_NOPTS_VALUE;
        const int64_t time = usable ? toMicroseconds(stamp, stream->time_base) : AV_NOPTS_VALUE;
        av_packet_unref(packet);
        if (usable)
            return time;
    }
    return AV_NOPTS_VALUE;
}

// The clock of an MPEG stream may jump where the container's first and last time stamps
// cannot show it. Time stamps sampled across the file must rise, and rise about as fast
// as the bytes do; anything else means the file has to be read through.
bool timelineLooksContinuous(AVFormatContext* context)
{
    const int64_t size = avio_size(context->pb);
    if (size <= 0 || context->duration <= 0)
        return false;
    PacketPtr packet = makePacket();
    std::vector<int64_t> times;
    for (int i = 0; i < kSamplePoints; ++i) {
        const int64_t time = timeNearByte(context, size * i / kSamplePoints, packet.get());
        if (time == AV_NOPTS_VALUE)
            return false;
        times.push_back(time);
    }
    // For a file of 160 seconds the expected step is 10 seconds, so neighbouring samples may lie
    // up to 42 seconds apart, or half a second backwards.
    const double expectedStep = static_cast<double>(context->duration) / kSamplePoints;
    for (size_t i = 1; i < times.size(); ++i) {
        const int64_t step = times[i] - times[i - 1];
        // Interleaved streams may be half a second apart; a varying bit rate may make one
        // stretch several times slower than the mean.
        if (step < -500'000 || step > expectedStep * 4 + 2'000'000)
            return false;
    }
    return true;
}

// The longest promise of the usable video streams: 250 frames at 25/1 give 10000 ms. Streams
// without a frame count or rate add nothing.
int64_t declaredLength(const AVFormatContext* context)
{
    int64_t declared = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVRational rate = stream->avg_frame_rate;
        if (isUsableVideoStream(stream) && stream->nb_frames > 0 && rate.num > 0 && rate.den > 0)
            declared = std::max(declared, av_rescale(stream->nb_frames, 1000LL * rate.den, rate.num));
    }
    return declared;
}

} // namespace

MediaLength measureMediaLength(const std::string& path)
{
    return measureMediaLength(path, openOrThrow(path));
}

// Takes over the context, which must not be null, and may move its read position while sampling.
MediaLength measureMediaLength(const std::string& path, InputContextPtr context)
{
    const bool mayJump = (context->iformat->flags & AVFMT_TS_DISCONT) != 0;
    const bool guessed = context->duration <= 0
        || av_fmt_ctx_get_duration_estimation_method(context.get()) == AVFMT_DURATION_FROM_BITRATE;
    // Must be read before the reset below, which closes the context that holds the headers.
    const int64_t declared = declaredLength(context.get());
    // The order saves work: a guessed length goes straight to the scan, and sampling is done only
    // where the clock may jump.
    if (guessed || (mayJump && !timelineLooksContinuous(context.get()))) {
        context.reset();
        MediaLength length = scannedLength(path);
        length.declaredMilliseconds = declared;
        return length;
    }
    return {(context->duration + 500) / 1000, false, declared};
}

int64_t mediaLengthMilliseconds(const std::string& path)
{
    return measureMediaLength(path).milliseconds;
}

} // namespace moraengine
