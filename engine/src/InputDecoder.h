#pragma once

// Reads one input file and decodes the streams an encode needs, handing on each
// decoded frame with its time on the file's continuous timeline (microseconds from the
// file's start). Reading begins shortly before the trim start and ends at the trim end.

#include "FfmpegPtr.h"
#include "moraengine/TimelineUnwrapper.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace moraengine {

class InputDecoder {
public:
    struct Request {
        bool video = false;
        bool audio = false;
        int64_t markInUs = 0;
        std::optional<int64_t> markOutUs;
        bool maySeek = true;  // false when the file's clock jumps: positions are then unreliable
        // The pictures' rate after conversion: MPEG-1/2 B pictures that the rate change
        // drops are left undecoded. 0/1 decodes every picture.
        AVRational outputFrameRate{0, 1};
        // Pixels a second of the converted pictures (frame size x rate); 0 when unknown.
        // Decides whether the picture decoder gets a second thread.
        int64_t outputPixelsPerSecond = 0;
    };
    enum class End { EndOfFile, MarkOut, Cancelled };
    using FrameHandler = std::function<void(AVFrame* frame, int64_t timeUs)>;

    // Throws EngineError naming the file.
    InputDecoder(const std::string& path, const Request& request);

    End run(const std::atomic<bool>& cancel, const FrameHandler& onVideo, const FrameHandler& onAudio);

    // Where decoding got to: the end of the last frame of each stream, and the counts.
    int64_t videoReachedUs() const { return m_video.reachedUs; }
    int64_t audioReachedUs() const { return m_audio.reachedUs; }
    int64_t videoFrames() const { return m_video.frames; }
    int64_t audioFrames() const { return m_audio.frames; }
    int64_t decodeErrors() const { return m_video.errors + m_audio.errors; }

private:
    struct StreamDecoder {
        int index = -1;
        CodecContextPtr codec;
        int64_t reachedUs = 0;
        int64_t nextUs = AV_NOPTS_VALUE;  // for frames that carry no time
        int64_t frames = 0;
        int64_t errors = 0;
        int64_t packets = 0;
        bool pastMarkOut = false;
    };

    void openDecoder(StreamDecoder& decoder, AVMediaType type);
    void seekToMarkIn();
    void rewindToStart();
    bool decodePacket(StreamDecoder& decoder, const AVPacket* packet, const FrameHandler& handler);
    int64_t frameTime(StreamDecoder& decoder, const AVFrame* frame) const;
    int64_t frameDuration(const StreamDecoder& decoder, const AVFrame* frame) const;
    bool allPastMarkOut() const;
    bool leaveUndecoded(const AVPacket& packet);
    void markFieldOrder(AVFrame* picture) const;

    std::string m_path;
    Request m_request;
    InputContextPtr m_input;
    int64_t m_startUs = 0;
    TimelineUnwrapper m_unwrapper{false};
    StreamDecoder m_video;
    StreamDecoder m_audio;
    FramePtr m_frame;
    bool m_checkSeekLanding = false;
    bool m_restartFromStart = false;
};

} // namespace moraengine
