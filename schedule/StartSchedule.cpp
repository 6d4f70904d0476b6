#include "schedule/StartSchedule.h"

void StartSchedule::arm(const QDateTime& now)
{
    m_lastCheck = now;
    m_waiting = false;
}

void StartSchedule::disarm()
{
    m_lastCheck = QDateTime();
    m_waiting = false;
}

bool StartSchedule::dueAt(const QTime& startTime, const QDateTime& now)
{
    if (m_waiting)
        return true;

    // The latest beginning of the armed minute at or before now.
    QDateTime minuteBegins(now.date(), QTime(startTime.hour(), startTime.minute()));
    if (minuteBegins > now)
        minuteBegins = minuteBegins.addDays(-1);
    const QDateTime minuteEnds = minuteBegins.addSecs(60);

    const bool inTheMinute = now < minuteEnds;
    // The last look (a tick, or the arming) came before the minute was over and none
    // has come since: a tick inside the minute would have found the start due then.
    const bool minuteMissed = m_lastCheck.isValid() && m_lastCheck < minuteEnds
                              && now < minuteEnds.addSecs(graceSeconds);
    m_lastCheck = now;
    return inTheMinute || minuteMissed;
}
