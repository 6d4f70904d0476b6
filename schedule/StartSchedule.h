#pragma once

#include <QDateTime>
#include <QTime>

// When an armed start is due. The armed time carries no date: it is met during its
// minute on whichever day that minute comes next. When the window was busy through the
// whole armed minute, so that no tick came in it, the start is still due at a later tick
// within the ten minutes after that minute; later than that, it waits for the next day.
//
// A start that is due while a run is under way or a modal window is open waits: it stays
// due until it can be made.
class StartSchedule {
public:
    static constexpr int graceSeconds = 10 * 60;

    // Armed at the moment now: the armed minute is looked for from then on.
    void arm(const QDateTime& now);
    void disarm();

    // For each tick while armed: true when the start is due at now.
    bool dueAt(const QTime& startTime, const QDateTime& now);

    void setWaiting(bool waiting) { m_waiting = waiting; }

private:
    QDateTime m_lastCheck;
    bool m_waiting = false;
};
