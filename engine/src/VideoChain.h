#pragma once

// Turns decoded pictures into the pictures the profile asks for: frame rate first (so
// dropped frames cost nothing more), then crop in source pixels, then for an interlaced
// source one field of each picture, then scale into the profile's frame, the picture
// keeping its display shape between black bars unless the profile asks to fill the
// frame, in the encoder's pixel format. Times go in as microseconds from the trim start;
// pictures come out numbered in frames of the profile's rate.

#include "FfmpegPtr.h"
#include "JobSettings.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace moraengine {

class VideoChain {
public:
    // The decoder's first picture sets the source's size, format, shape and interlacing;
    // later pictures of another size are brought to it first, so crop margins keep their
    // meaning.
    VideoChain(const AVFrame& firstPicture, const CropMargins& crop, const VideoSettings& target);
    ~VideoChain();
    VideoChain(const VideoChain&) = delete;
    VideoChain& operator=(const VideoChain&) = delete;

    void push(AVFrame* frame, int64_t timeUs);
    // No more pictures; the last one lasts until endUs.
    void close(int64_t endUs);
    // A picture when one is ready; false when the chain needs more input or is done.
    bool pull(AVFrame* out);

    AVRational frameRate() const { return m_frameRate; }
    bool deinterlaces() const { return m_deinterlace; }
    AVRational outputTimeBase() const;

private:
    AVFrame* conformed(AVFrame* frame);

    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    AVRational m_frameRate{};
    int m_width;
    int m_height;
    AVPixelFormat m_format;
    SwsContext* m_conformer = nullptr;
    FramePtr m_conformedFrame;
    bool m_closed = false;
    bool m_deinterlace = false;
};

// Whether a decoded picture holds two fields of different moments: flagged by the decoder
// (an MPEG-2 picture coded as interlaced) or by the reader from the stream's field order.
bool isInterlaced(const AVFrame& picture);

AVRational frameRateOf(double framesPerSecond);

} // namespace moraengine
