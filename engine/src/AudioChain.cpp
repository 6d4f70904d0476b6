#include "AudioChain.h"

#include "moraengine/EngineApi.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

#include <new>
#include <string>

namespace moraengine {

AudioChain::AudioChain(const AudioSettings& target, double gain, std::optional<int64_t> lengthUs, int frameSize)
    : m_target(target), m_gain(gain), m_lengthUs(lengthUs), m_frameSize(frameSize)
{
}

AudioChain::~AudioChain()
{
    swr_free(&m_conformer);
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

    char layoutName[128] = {};
    av_channel_layout_describe(&m_sourceLayout, layoutName, sizeof layoutName);
    const std::string sourceArgs = "time_base=1/" + std::to_string(m_sourceRate) + ":sample_rate="
        + std::to_string(m_sourceRate) + ":sample_fmt=" + av_get_sample_fmt_name(static_cast<AVSampleFormat>(m_sourceFormat))
        + ":channel_layout=" + layoutName;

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
    if (m_conformer && swr_config_frame(m_conformer, m_conformedFrame.get(), frame) < 0)
        swr_free(&m_conformer);
    if (!m_conformer) {
        m_conformer = swr_alloc();
        if (!m_conformer)
            throw std::bad_alloc();
    }
    const int result = swr_convert_frame(m_conformer, m_conformedFrame.get(), frame);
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
}

void AudioChain::close()
{
    if (m_closed || !m_filters.graph)
        return;
    m_closed = true;
    av_buffersrc_close(m_filters.source, AV_NOPTS_VALUE, 0);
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
