#include "TwoPassProgress.h"

#include <algorithm>
#include <cmath>

namespace moraengine {
namespace {

// The final pass's own pace is trusted fully once it has written this share of the span;
// before, it is blended with the usual cost.
constexpr double kPaceTrustedShare = 0.1;

double shareOf(int64_t partMs, int64_t spanMs)
{
    return std::clamp(static_cast<double>(partMs) / static_cast<double>(spanMs), 0.0, 1.0);
}

} // namespace

TwoPassProgress::TwoPassProgress(int64_t spanMs, double finalToAnalysisCost)
    : m_spanMs(std::max<int64_t>(spanMs, 1)), m_finalToAnalysisCost(std::max(finalToAnalysisCost, 0.0))
{
}

int64_t TwoPassProgress::analysisReached(int64_t reachedMs)
{
    if (m_final)
        return m_reported;
    return report(shareOf(reachedMs, m_spanMs) / (1.0 + m_finalToAnalysisCost));
}

void TwoPassProgress::finalBegins(double now)
{
    if (m_final)
        return;
    m_final = true;
    m_analysisSeconds = std::max(now, 0.0);
}

int64_t TwoPassProgress::finalReached(int64_t writtenMs, double now)
{
    if (!m_final)
        finalBegins(now);
    const double written = shareOf(writtenMs, m_spanMs);
    if (written >= 1.0)
        return report(1.0);
    const double analysis = m_analysisSeconds;
    const double spent = std::max(now - analysis, 0.0);
    if (written > 0.0 && !m_firstOutput) {
        m_firstOutput = true;
        m_firstOutputAt = now;
        m_firstOutputShare = written;
    }
    // The final pass's time still to come: as usual, or at its pace since its first
    // output (the time before that is the pipeline filling, not the pace).
    double remaining = std::max(analysis * m_finalToAnalysisCost - spent, 0.0);
    const double paced = written - m_firstOutputShare;
    if (m_firstOutput && paced > 0.0) {
        const double trust = std::min(paced / kPaceTrustedShare, 1.0);
        const double atPace = (1.0 - written) * (now - m_firstOutputAt) / paced;
        remaining = trust * atPace + (1.0 - trust) * remaining;
    }
    const double whole = analysis + spent + remaining;
    return report(whole > 0.0 ? (analysis + spent) / whole : written);
}

int64_t TwoPassProgress::report(double share)
{
    const auto figure = static_cast<int64_t>(std::llround(share * static_cast<double>(m_spanMs)));
    m_reported = std::max(m_reported, std::min(figure, m_spanMs));
    return m_reported;
}

} // namespace moraengine
