#pragma once

// Turns decoded pictures into the pictures the profile asks for, in two steps. The rate
// step converts the frame rate first (so dropped frames cost nothing more); for a frame
// taller than a field it also deinterlaces an interlaced source. The placing step takes
// one field of an interlaced picture where a field has lines enough, crops in source
// pixels and scales into the profile's frame, the picture keeping its display shape
// between black bars unless the profile asks to fill the frame, in the encoder's pixel
// format. Times go in as microseconds from the trim start; pictures come out numbered in
// frames of the profile's rate.

#include "FfmpegPtr.h"
#include "FilterChain.h"
#include "JobSettings.h"
#include "PictureFitting.h"
#include "PictureTurn.h"

namespace moraengine {

class VideoChain {
public:
    // The decoder's first picture sets the source's size, format and shape; later
    // pictures of another size are brought to it first, so crop margins keep their
    // meaning.
    // turn: how the pictures are turned upright; the crop margins are the upright picture's.
    VideoChain(const AVFrame& firstPicture, const CropMargins& crop, const PictureTurn& turn,
               const VideoSettings& target);
    VideoChain(const VideoChain&) = delete;
    VideoChain& operator=(const VideoChain&) = delete;

    void push(AVFrame* frame, int64_t timeUs);
    // No more pictures; the last one lasts until endUs.
    void close(int64_t endUs);
    // A picture when one is ready; false when the chain needs more input or is done.
    bool pull(AVFrame* out);

    AVRational outputTimeBase() const;

private:
    FilterChain makePlacing(bool oneField, bool topFieldFirst) const;
    AVFrame* conformed(AVFrame* frame);

    AVRational m_frameRate{};
    int m_width;          // as stored
    int m_height;
    int m_uprightWidth;   // once turned
    int m_uprightHeight;
    AVPixelFormat m_format;
    AVRational m_sampleAspect{1, 1};   // of the upright picture
    CropMargins m_crop;
    int m_targetWidth;
    int m_targetHeight;
    PicturePlacement m_place;
    FilterChain m_rate;
    FilterChain m_placing;
    FramePtr m_rated;  // a picture between the two steps
    // Fields are taken from the first interlaced picture on, whichever picture that is,
    // so a disc that opens with a progressive title and turns interlaced is not combed.
    bool m_fieldsWhenInterlaced = false;
    bool m_takingFields = false;
    SwsPtr m_conformer;
    FramePtr m_conformedFrame;
    bool m_closed = false;
};

// Whether a decoded picture holds two fields of different moments: flagged by the decoder
// (an MPEG-2 picture coded as interlaced) or by the reader from the stream's field order.
bool isInterlaced(const AVFrame& picture);

AVRational frameRateOf(double framesPerSecond);

} // namespace moraengine
