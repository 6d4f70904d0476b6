#pragma once

#include <QString>

// A name as the tree shows it: the first letter of every word upper case, the rest
// lower case ("my CLIPS" -> "My Clips"). Words are separated by blanks and control
// characters only, so "VIDEO_TS" becomes "Video_ts".
QString properCase(const QString& text);
