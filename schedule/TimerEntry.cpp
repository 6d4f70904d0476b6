#include "schedule/TimerEntry.h"

namespace {

// Only the digits 0 to 9: other scripts' digits are no part of a time entry.
bool allDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

QString completedTimerEntry(const QString& entry)
{
    if ((entry.size() == 3 || entry.size() == 4) && allDigits(entry))
        return entry.left(entry.size() - 2) + QLatin1Char(':') + entry.right(2);
    return entry;
}

std::optional<QTime> timeOfTimerEntry(const QString& entry)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon != 1 && colon != 2)
        return std::nullopt;
    const QString hours = entry.left(colon);
    const QString minutes = entry.mid(colon + 1);
    if (!allDigits(hours) || minutes.size() != 2 || !allDigits(minutes))
        return std::nullopt;
    const int hour = hours.toInt();
    const int minute = minutes.toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}
