#include "AudioChain.h"

#include "moraengine/EngineApi.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace moraengine {
namespace {

// The layout as the filters read it, however long: a layout of many named channels
// does not fit a short buffer, and a cut name would name other channels.
std::string layoutText(const AVChannelLayout& layout)
{
    std::string text(64, '\0');
    for (;;) {
        const int needed = av_channel_layout_describe(&layout, text.data(), text.size());
        if (needed < 0)
            throw EngineError("The sound cannot be converted (" + ffmpegErrorText(needed) + ").");
        // The count leaves out the terminating null in this version of FFmpeg and takes
        // it in by its documentation: a count as large as the buffer may be cut short.
        if (static_cast<size_t>(needed) < text.size()) {
            text.resize(std::strlen(text.c_str()));
            return text;
        }
        text.assign(static_cast<size_t>(needed) + 1, '\0');
    }
}

} // namespace

AudioChain::AudioChain(const AudioSettings& target, double gain, std::optional<int64_t> lengthUs, int frameSize)
    : m_target(target), m_gain(gain), m_lengthUs(lengthUs), m_frameSize(frameSize)
{
}

AudioChain::~AudioChain()
{
    av_channel_layout_uninit(&m_sourceLayout);
}

bool AudioChain::matches(const AVFrame* frame) const
{
    return frame->sample_rate == m_sourceRate && frame->format == m_sourceFormat
        && av_channel_layout_compare(&frame->ch_layout, &m_sourceLayout) == 0;
}

void AudioChain::build(const AVFrame* first)
{
    m_sourceRate = first->sample_rate;
    m_sourceFormat = first->format;
    av_channel_layout_uninit(&m_sourceLayout);
    if (first->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_sourceLayout, first->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&m_sourceLayout, &first->ch_layout) < 0)
        throw std::bad_alloc();

    const char* formatName = av_get_sample_fmt_name(static_cast<AVSampleFormat>(m_sourceFormat));
    if (!formatName)
        throw EngineError("The sound cannot be converted (its sample format is unknown).");
    const std::string sourceArgs = "time_base=1/" + std::to_string(m_sourceRate) + ":sample_rate="
        + std::to_string(m_sourceRate) + ":sample_fmt=" + formatName + ":channel_layout=" + layoutText(m_sourceLayout);

    // async fills gaps and drops overlaps in the source's sound, with exact cuts at the
    // start (first_pts), so the sound keeps its place against the picture.
    std::string chain = "aresample=osr=" + std::to_string(m_target.sampleRate) + ":async=1:first_pts=0";
    chain += ",aformat=sample_fmts=fltp:sample_rates=" + std::to_string(m_target.sampleRate)
        + ":channel_layouts=" + (m_target.channels == 1 ? "mono" : "stereo");
    if (m_gain != 1.0)
        chain += ",volume=volume=" + std::to_string(m_gain) + ":precision=float";
    if (m_lengthUs)
        chain += ",atrim=end_sample=" + std::to_string(av_rescale(*m_lengthUs, m_target.sampleRate, AV_TIME_BASE));

    m_filters = makeFilterChain("abuffer", sourceArgs, "abuffersink", chain, "sound");
    if (m_frameSize > 0)
        av_buffersink_set_frame_size(m_filters.sink, static_cast<unsigned>(m_frameSize));
    m_conformedFrame = makeFrame();
}

AVFrame* AudioChain::conformed(AVFrame* frame)
{
    if (matches(frame))
        return frame;
    // A source whose sound changes its rate or channels midway (joined recordings) is
    // brought back to what the chain was built for.
    av_frame_unref(m_conformedFrame.get());
    m_conformedFrame->sample_rate = m_sourceRate;
    m_conformedFrame->format = m_sourceFormat;
    if (av_channel_layout_copy(&m_conformedFrame->ch_layout, &m_sourceLayout) < 0)
        throw std::bad_alloc();
    // A context that cannot be set up for the new form is not an error: a fresh one takes
    // its place, which swr_convert_frame sets up from the two frames, and whose failure
    // is reported.
    if (m_conformer && swr_config_frame(m_conformer.get(), m_conformedFrame.get(), frame) < 0)
        m_conformer.reset();
    if (!m_conformer) {
        m_conformer.reset(swr_alloc());
        if (!m_conformer)
            throw std::bad_alloc();
    }
    const int result = swr_convert_frame(m_conformer.get(), m_conformedFrame.get(), frame);
    if (result < 0)
        throw EngineError("The sound changes its form midway and cannot be converted (" + ffmpegErrorText(result) + ").");
    m_conformedFrame->pts = frame->pts;
    return m_conformedFrame.get();
}

void AudioChain::push(AVFrame* frame, int64_t timeUs)
{
    if (!m_filters.graph)
        build(frame);
    AVFrame* input = conformed(frame);
    input->pts = av_rescale(timeUs, m_sourceRate, AV_TIME_BASE);
    const int result = av_buffersrc_add_frame_flags(m_filters.source, input, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result < 0)
        throw EngineError("The sound cannot be converted (" + ffmpegErrorText(result) + ").");
    m_pushedEndUs = std::max(m_pushedEndUs, timeUs + av_rescale(frame->nb_samples, AV_TIME_BASE, m_sourceRate));
}

void AudioChain::padTo(int64_t endUs)
{
    if (!m_filters.graph || m_closed)
        return;
    // Blocks of silence in the source's own form, as if the source went on quietly.
    constexpr int blockSamples = 4096;
    FramePtr block = makeFrame();
    while (m_pushedEndUs < endUs) {
        const int64_t missing = av_rescale(endUs - m_pushedEndUs, m_sourceRate, AV_TIME_BASE);
        const int samples = static_cast<int>(std::clamp<int64_t>(missing, 1, blockSamples));
        av_frame_unref(block.get());
        block->sample_rate = m_sourceRate;
        block->format = m_sourceFormat;
        block->nb_samples = samples;
        if (av_channel_layout_copy(&block->ch_layout, &m_sourceLayout) < 0 || av_frame_get_buffer(block.get(), 0) < 0)
            throw std::bad_alloc();
        av_samples_set_silence(block->extended_data, 0, samples, block->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(m_sourceFormat));
        push(block.get(), m_pushedEndUs);
    }
}

void AudioChain::close()
{
    if (m_closed || !m_filters.graph)
        return;
    m_closed = true;
    const int result = av_buffersrc_close(m_filters.source, AV_NOPTS_VALUE, 0);
    if (result < 0)
        throw EngineError("The sound cannot be converted (" + ffmpegErrorText(result) + ").");
}

bool AudioChain::pull(AVFrame* out)
{
    if (!m_filters.graph)
        return false;
    const int result = av_buffersink_get_frame(m_filters.sink, out);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return false;
    if (result < 0)
        throw EngineError("The sound cannot be converted (" + ffmpegErrorText(result) + ").");
    return true;
}

} // namespace moraengine
