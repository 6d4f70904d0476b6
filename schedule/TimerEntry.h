#pragma once

#include <QString>
#include <QTime>
#include <optional>

// The start time as the timer panel takes it: hours and minutes of a 24-hour day.
//
// "set" first completes an entry of three or four digits with a colon between its hours
// and its last two digits ("730" -> "7:30", "0730" -> "07:30"); every other entry stays
// as typed. An entry is then a start time only as H:MM or HH:MM, hours 0 to 23 (one
// digit, or two with a leading zero allowed) and minutes 00 to 59 (always two digits).

// The entry with the colon put in where it belongs; other entries unchanged.
QString completedTimerEntry(const QString& entry);

// The time of day of an H:MM or HH:MM entry; nothing for any other text.
std::optional<QTime> timeOfTimerEntry(const QString& entry);
