#pragma once

// One codec of the output: Windows Media Video 8 (wmv2) or Windows Media Audio 2
// (wmav2), with the rate control the profile and the pass ask for.

#include "FfmpegPtr.h"
#include "moraengine/ProfileData.h"

#include <functional>
#include <string>

namespace moraengine {

enum class VideoPass { Single, Analysis, Final };

struct VideoEncoderSettings {
    int width = 0;
    int height = 0;
    AVRational frameRate{};
    int64_t bitRate = 0;
    bool constantRate = true;
    VideoPass pass = VideoPass::Single;
    std::string analysis;  // the statistics of the analysis pass, for the final pass
    bool globalHeader = false;
};

class StreamEncoder {
public:
    static StreamEncoder video(const VideoEncoderSettings& settings);
    static StreamEncoder audio(const AudioSettings& settings, bool globalHeader);

    using PacketHandler = std::function<void(AVPacket* packet)>;
    // nullptr flushes the encoder. Packets carry times in the encoder's time base.
    void encode(const AVFrame* frame, const PacketHandler& onPacket);

    AVCodecContext* context() const { return m_context.get(); }
    // What the analysis pass has learnt so far.
    const std::string& analysis() const { return m_analysisOut; }

private:
    StreamEncoder() = default;
    void open(const AVCodec* codec, const char* what);

    CodecContextPtr m_context;
    std::string m_analysisIn;
    std::string m_analysisOut;
    PacketPtr m_packet;
};

} // namespace moraengine
