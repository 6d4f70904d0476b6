#include "SkippablePictures.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace moraengine {
namespace {

constexpr uint8_t kPictureStart = 0x00;
constexpr uint8_t kSequenceHeader = 0xB3;
constexpr uint8_t kSequenceEnd = 0xB7;
constexpr uint8_t kGroupStart = 0xB8;
constexpr int kBidirectional = 3;  // picture_coding_type of a B picture

} // namespace

bool holdsOnlyUnreferencedPictures(const uint8_t* data, int size)
{
    if (!data)
        return false;
    int pictures = 0;
    for (int i = 0; i + 5 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const uint8_t code = data[i + 3];
        if (code == kSequenceHeader || code == kSequenceEnd || code == kGroupStart)
            return false;
        if (code == kPictureStart) {
            // temporal_reference (10 bits), then picture_coding_type (3 bits)
            const int type = (data[i + 5] >> 3) & 0x7;
            if (type != kBidirectional)
                return false;
            ++pictures;
        }
        i += 3;
    }
    return pictures > 0;
}

bool rateChangeDrops(int64_t timeUs, int64_t durationUs, AVRational outputRate)
{
    if (durationUs <= 0 || outputRate.num <= 0 || outputRate.den <= 0)
        return false;
    const int64_t nextUs = timeUs + durationUs;
    if (nextUs <= 0)
        return true;  // the next picture is still before the trim start and takes its place
    if (timeUs <= 0)
        return false;  // the last picture before the trim start opens the output
    // As the fps filter does: each time rounded to the nearest slot of the output's clock;
    // a picture whose successor falls into the same slot is dropped.
    const AVRational slot = av_inv_q(outputRate);
    const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    return av_rescale_q_rnd(nextUs, AVRational{1, 1000000}, slot, rounding)
        <= av_rescale_q_rnd(timeUs, AVRational{1, 1000000}, slot, rounding);
}

} // namespace moraengine
