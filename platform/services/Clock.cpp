#include "platform/services/Clock.h"

#include <QLocale>

float Clock::Timer() const
{
    const QTime time = now().time();
    return float(time.msecsSinceStartOfDay()) / 1000.0f;
}

QString Clock::TimeOfDayText() const
{
    // The locale's long time format names the time zone; the handlers show the time only.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
    return QLocale::system().toString(now().time(), format.trimmed());
}
