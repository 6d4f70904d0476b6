#include "SilentSound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <new>

namespace moraengine {
namespace {
// As many samples as the encoder codes in a block: small enough to follow the pictures
// closely, large enough to cost nothing.
constexpr int kBlockSamples = 1024;
} // namespace

SilentSound::SilentSound(const AudioSettings& target) : m_sampleRate(target.sampleRate), m_block(makeFrame())
{
    m_block->format = AV_SAMPLE_FMT_FLTP;
    m_block->sample_rate = target.sampleRate;
    av_channel_layout_default(&m_block->ch_layout, target.channels);
    m_block->nb_samples = kBlockSamples;
    if (av_frame_get_buffer(m_block.get(), 0) < 0)
        throw std::bad_alloc();
    av_samples_set_silence(m_block->extended_data, 0, kBlockSamples, target.channels, AV_SAMPLE_FMT_FLTP);
}

void SilentSound::fillTo(AudioChain& chain, int64_t timeUs)
{
    const int64_t until = av_rescale(std::max<int64_t>(timeUs, 0), m_sampleRate, AV_TIME_BASE);
    while (m_samples < until) {
        m_block->nb_samples = static_cast<int>(std::min<int64_t>(kBlockSamples, until - m_samples));
        chain.push(m_block.get(), av_rescale(m_samples, AV_TIME_BASE, m_sampleRate));
        m_samples += m_block->nb_samples;
    }
}

} // namespace moraengine
