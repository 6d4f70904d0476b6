/*
 * Turns figures into bounded whole numbers and display text, and typed text into figures.
 * roundHalfEven does the rounding to nearest for the others: the integer conversions check their
 * range on its result, and the decimal texts format what it returns. Text is trimmed, parsed by a
 * locale and, for 16 bits, passed on to toInt16. Failures leave as PlatformError, and no state is
 * kept between calls.
 */
#include "conversion/NumberConversions.h"

#include "platform/PlatformError.h"

#include <QLocale>
#include <cfenv>
#include <cmath>

namespace NumberConversions {

double roundHalfEven(double value, int decimals)
{
    // std::nearbyint follows the current rounding mode, which is to nearest, ties to
    // even, unless someone changed it.
    const int previous = std::fegetround();
    // The mode belongs to the thread's floating-point environment, so the caller's mode, saved
    // above, is put back before returning.
    std::fesetround(FE_TONEAREST);
    double result;
    if (decimals == 0) {
        result = std::nearbyint(value);
    } else {
        const double scale = std::pow(10.0, decimals);
        result = std::nearbyint(value * scale) / scale;
    }
    std::fesetround(previous);
    return result;
}

qint16 toInt16(double value)
{
    const double rounded = roundHalfEven(value);
    // The range is tested after rounding, since the cast is undefined outside it: 32767.4 becomes
    // 32767 and passes, 32767.5 becomes 32768 and throws. NaN makes both comparisons false, so
    // isfinite has to catch it.
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0)
        throw PlatformError(QStringLiteral("Overflow"));
    return qint16(rounded);
}

qint32 toInt32(double value)
{
    const double rounded = roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        throw PlatformError(QStringLiteral("Overflow"));
    return qint32(rounded);
}

qint16 textToInt16(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    if (!ok || trimmed.isEmpty())
        throw PlatformError(QStringLiteral("Type mismatch"));
    return toInt16(value);
}

double decimalPointOrCommaToDouble(const QString& text)
{
    QString normalised = text.trimmed();
    // 1,5 and 1.5 both read as 1.5, while 1.234,5 turns into 1.234.5 and is refused.
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(normalised, &ok);
    if (!ok || normalised.isEmpty())
        throw PlatformError(QStringLiteral("Type mismatch"));
    return value;
}

QString clockText(double seconds)
{
    if (seconds < 0)
        return QStringLiteral("-") + clockText(-seconds);
    const qint64 whole = qint64(std::floor(seconds));
    // 3675 seconds give 1 hour, 61 - 60 = 1 minute and 3675 - 3600 - 60 = 15 seconds: 01:01:15.
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 - 60 * hours;
    const qint64 secs = whole - 3600 * hours - 60 * minutes;
    auto twoDigits = [](qint64 part) {
        return part < 10 ? QStringLiteral("0") + QString::number(part) : QString::number(part);
    };
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

QString dayMonthText(const QDate& date)
{
    return QString::number(date.day()) + QLatin1Char('-') + QString::number(date.month());
}

QString decimalText(double value, int decimals)
{
    QLocale locale = QLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(roundHalfEven(value, decimals), 'f', decimals);
    const QString separator = locale.decimalPoint();
    // Only zeros behind a separator may go: 3.00 becomes 3, but 100 with no decimals keeps its
    // zeros.
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

QString twoDecimalsGrouped(double value)
{
    QLocale locale = QLocale();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Rounded here, halves to the even neighbour; the locale's own rounding takes halves up.
    return locale.toString(roundHalfEven(value, 2), 'f', 2);
}

} // namespace NumberConversions
