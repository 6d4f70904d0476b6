#pragma once

#include <QDate>
#include <QString>

// The number conversion rules that the handlers share: rounding, figures that must fit
// 16 or 32 bits, text to number and number to text (clock, date, decimals). "The user's"
// separators are those of the default locale, which is the system's unless a test sets
// another.
namespace NumberConversions {

// Rounds to the nearest value with the given decimals; a value exactly halfway goes
// to the even neighbour (2.5 -> 2, 3.5 -> 4, 12.46 -> 12.5 with one decimal).
double roundHalfEven(double value, int decimals = 0);

// A whole number rounded half to even that must fit a signed 16-bit number;
// throws PlatformError("Overflow") otherwise.
qint16 toInt16(double value);
// The same for 32 bits.
qint32 toInt32(double value);

// Text to a signed 16-bit number as the text boxes convert it: blanks around the
// number allowed, the user's decimal separator, fractions rounded half to even.
// Throws PlatformError for empty text, text that is no number ("Type mismatch")
// and numbers outside -32768..32767 ("Overflow").
qint16 textToInt16(const QString& text);

// Text to a number in which either a point or a comma marks the decimals, blanks
// around it ignored. Throws PlatformError("Type mismatch") when it is no number.
double decimalPointOrCommaToDouble(const QString& text);

// Whole seconds (rounded down) as hours, minutes and seconds, each below 10 with a
// leading "0", hours not limited to two digits: 75 -> "00:01:15", 360000 -> "100:00:00".
// A negative number of seconds is written with a leading "-".
QString clockText(double seconds);

// Day and month without leading zeros: 14 December -> "14-12".
QString dayMonthText(const QDate& date);

// A figure with the user's decimal separator, no digit grouping and no trailing
// zeros: 197.75, 12.5, 3.
QString decimalText(double value, int decimals = 2);

// A figure with exactly two decimals and the user's digit grouping: 61.04, 1,234.50.
QString twoDecimalsGrouped(double value);

} // namespace NumberConversions
