#pragma once

#include <QString>

// The figures of the size estimate, apart from the window so that they can be checked
// with description texts and durations of one's own.
namespace ExpectedSize {

// The audience bit rate in Kbps of a profile description: the figure in front of the
// first "Kbps", after "Audience:" when that is there, rounded half to even. The one
// character just before "Kbps" is taken as the blank that separates the unit, so
// "282Kbps" reads as 28. Throws PlatformError when there is no "Kbps" after the first
// character, when no number is left or when it does not fit 16 bits.
qint16 audienceKbps(const QString& description);

// Expected size in kB: the duration rounded to whole seconds times the bit rate over 8,
// rounded half to even.
double kilobytes(double seconds, qint16 kbps);
// The same in MB over 8192, rounded half to even to two decimals.
double megabytes(double seconds, qint16 kbps);

// "expected file size: 720 kB", "expected file size: 7.03 MB" (the user's decimal separator).
QString kilobytesText(double kB);
QString megabytesText(double MB);

// The status line of the estimate: in kB below 1024 kB, in MB from there on.
QString text(double seconds, qint16 kbps);

} // namespace ExpectedSize
