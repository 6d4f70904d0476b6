#pragma once

// How far a two-pass encode has come, told as the duration of media written.
//
// The window works out its percentage and time left from the duration written and the
// time since the file was started, as if the media were written at an even pace from the
// start. With two passes the analysis pass writes nothing and then the final pass starts
// from zero, so that figure would overstate the time left by the whole analysis pass and
// come right only at the end. Counting both passes' work in media time instead keeps the
// share of the duration reached equal to the share of the encode's time spent: during the
// analysis pass from the usual cost of the final pass against the analysis pass, and
// during the final pass from the measured time of the analysis pass and the final pass's
// own pace. The figure only rises, and it reaches the whole span as the final pass ends.
//
// Times are seconds since the file was started; the caller reads the clock.

#include <cstdint>

namespace moraengine {

class TwoPassProgress {
public:
    // spanMs: the media the file will hold; finalToAnalysisCost: how many times the
    // analysis pass's time the final pass usually takes.
    TwoPassProgress(int64_t spanMs, double finalToAnalysisCost);

    // The analysis pass has reached reachedMs of the span.
    int64_t analysisReached(int64_t reachedMs);
    // The analysis pass has ended and the final pass begins.
    void finalBegins(double now);
    // The final pass has written writtenMs of the span.
    int64_t finalReached(int64_t writtenMs, double now);

private:
    int64_t report(double share);

    int64_t m_spanMs;
    double m_finalToAnalysisCost;
    double m_analysisSeconds = 0.0;
    bool m_final = false;
    bool m_firstOutput = false;
    double m_firstOutputAt = 0.0;
    double m_firstOutputShare = 0.0;
    int64_t m_reported = 0;
};

// The usual cost of the final pass in units of the analysis pass, measured with the
// benchmark on DVD, VCD and WAV sources. Decoding is the bulk of both passes, so the
// analysis of pictures (which also encodes them once, writing nothing) takes nearly as
// long as the final pass (1.0 to 1.2 times). The analysis of the sound alone only
// decodes the sound and measures its peak: quick beside encoding pictures, less so
// beside encoding the sound alone.
inline constexpr double kFinalToPictureAnalysisCost = 1.1;
inline constexpr double kFinalToSoundAnalysisCostWithPictures = 10.0;
inline constexpr double kFinalToSoundAnalysisCost = 3.0;

} // namespace moraengine
