/*
 * Takes the bit rate from a profile's description and turns it, with a duration, into the status
 * line; the size in kB decides the unit.
 */
#include "files/ExpectedSize.h"

#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"

namespace ExpectedSize {

qint16 audienceKbps(const QString& description)
{
    const qsizetype unit = description.indexOf(QStringLiteral("Kbps"), 0, Qt::CaseSensitive);
    // At 0, left(-1) below would return the whole text, not an empty one.
    if (unit <= 0)
        throw PlatformError(QStringLiteral("Invalid procedure call or argument"));
    QString figure = description.left(unit - 1);
    const qsizetype audience = figure.indexOf(QStringLiteral("Audience"), 0, Qt::CaseSensitive);
    if (audience >= 0)
        figure = figure.mid(audience);
    figure.remove(QLatin1Char('\t'));
    figure.remove(QStringLiteral("Audience:"), Qt::CaseSensitive);
    return NumberConversions::toInt16(NumberConversions::decimalPointOrCommaToDouble(figure));
}

double kilobytes(double seconds, qint16 kbps)
{
    return NumberConversions::roundHalfEven(NumberConversions::roundHalfEven(seconds) * kbps / 8.0);
}

double megabytes(double seconds, qint16 kbps)
{
    return NumberConversions::roundHalfEven(NumberConversions::roundHalfEven(seconds) * kbps / 8192.0, 2);
}

QString kilobytesText(double kB)
{
    // Adding 0.0 turns a negative zero into plain zero, which would print as "-0".
    return QStringLiteral("expected file size: ") + QString::number(kB + 0.0, 'f', 0) + QStringLiteral(" kB");
}

QString megabytesText(double MB)
{
    return QStringLiteral("expected file size: ") + NumberConversions::decimalText(MB, 2) + QStringLiteral(" MB");
}

QString text(double seconds, qint16 kbps)
{
    const double kB = kilobytes(seconds, kbps);
    // MB comes from the duration again, not the rounded kB: 600 s at 96 Kbps gives 7200 kB, then
    // 57600 / 8192 = 7.03 MB.
    return kB >= 1024 ? megabytesText(megabytes(seconds, kbps)) : kilobytesText(kB);
}

} // namespace ExpectedSize
