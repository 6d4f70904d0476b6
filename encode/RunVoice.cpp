#include "encode/RunVoice.h"

#include "app/controls/Announcer.h"

namespace {

constexpr float secondsOfADay = 86400.0f;

// Seconds from one clock reading to a later one; the run's clock starts again at midnight.
float secondsBetween(float earlier, float later)
{
    const float seconds = later - earlier;
    return seconds < 0.0f ? seconds + secondsOfADay : seconds;
}

} // namespace

void RunVoice::fileStarting(const QString& source, int number, int count, float clockNow)
{
    m_source = source;
    m_lastToldClock = clockNow;
    m_lastPercent.reset();
    m_announcer.say(QStringLiteral("%1, %2 of %3").arg(source).arg(number).arg(count));
}

void RunVoice::progress(int percent, float clockNow)
{
    if (m_source.isEmpty() || secondsBetween(m_lastToldClock, clockNow) < progressPace)
        return;
    if (m_lastPercent == percent)
        return;   // nothing new; told once it moves
    m_lastToldClock = clockNow;
    m_lastPercent = percent;
    m_announcer.say(QStringLiteral("%1: %2 percent").arg(m_source).arg(percent));
}

void RunVoice::fileEnded(bool stoppedByUser)
{
    if (m_source.isEmpty())
        return;
    m_announcer.say(m_source + (stoppedByUser ? QStringLiteral(" stopped") : QStringLiteral(" done")));
    m_source.clear();
}

void RunVoice::runEnded(const QString& summary)
{
    m_announcer.say(summary.isEmpty() ? QStringLiteral("Run ended.") : QStringLiteral("Run ended. ") + summary);
}

QString RunVoice::nothingSelectedSentence()
{
    return QStringLiteral("Nothing to encode: no file is selected.");
}

void RunVoice::nothingSelected()
{
    m_announcer.say(nothingSelectedSentence());
}
