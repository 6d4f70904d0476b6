// The number and text rules shared by the handlers.
#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"

#include <QLocale>
#include <QtTest>

using namespace NumberConversions;

// Checks the rules that turn figures into 16-bit numbers or display text and read text back into
// numbers, using tables of worked values. Tests whose result depends on the language set the
// default locale from their row before calling the conversion, and cleanup() puts the C locale
// back afterwards. Input that cannot be converted, or that falls outside 16 bits, must raise
// PlatformError instead of giving a substitute value.
class NumberConversionsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each row, even a failed one. Without it a German row would leave its
    // decimal comma in force for the tests that follow and set no locale themselves.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void sixteenBitFiguresOverflow_data();
    void sixteenBitFiguresOverflow();
    void textToSixteenBits_data();
    void textToSixteenBits();
    void decimalsWithPointOrComma_data();
    void decimalsWithPointOrComma();
    void clockTexts_data();
    void clockTexts();
    void dayMonthTexts();
    void decimalsWithoutTrailingZeros_data();
    void decimalsWithoutTrailingZeros();
    void twoDecimalsWithGrouping_data();
    void twoDecimalsWithGrouping();
};

void NumberConversionsTest::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where ordinary
    // rounding would give 3 and 4.
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("96.5") << 96.5 << 0 << 96.0;
    QTest::newRow("12.5 s") << 12.5 << 0 << 12.0;
    // Just past the half there is no tie any more, so the value goes up to 13, while 12.5 itself
    // goes down to 12.
    QTest::newRow("12.501 s") << 12.501 << 0 << 13.0;
    QTest::newRow("12.46 to one decimal") << 12.46 << 1 << 12.5;
    QTest::newRow("13.46 to one decimal") << 13.46 << 1 << 13.5;
    // Scaled by 100 this is 19775.39, which rounds to 19775 and so gives 197.75.
    QTest::newRow("197.75390625 to two") << 197.75390625 << 2 << 197.75;
    QTest::newRow("7.03125 to two") << 7.03125 << 2 << 7.03;
    // The divisor is a double on purpose: an integer division would already give 2 and the tie at
    // 2.5 would never reach the rounding.
    QTest::newRow("2.5 kbps") << 2500 / 1000.0 << 0 << 2.0;
}

void NumberConversionsTest::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // QCOMPARE allows a tiny relative difference between doubles, so results such as 12.5 need not
    // match to the last bit.
    QCOMPARE(roundHalfEven(value, decimals), expected);
}

void NumberConversionsTest::sixteenBitFiguresOverflow_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    // Used only when the value fits; the rows that must throw carry 0 as a filler.
    QTest::addColumn<int>("expected");
    QTest::newRow("32767") << 32767.0 << true << 32767;
    // Rounding comes before the range check. The tie between 32767 and 32768 goes to the even
    // 32768, which is one too many for 16 bits.
    QTest::newRow("32767.5 rounds to 32768") << 32767.5 << false << 0;
    QTest::newRow("32767.4") << 32767.4 << true << 32767;
    QTest::newRow("32766.5 to even below") << 32766.5 << true << 32766;
    QTest::newRow("2.5 to even below") << 2.5 << true << 2;
    QTest::newRow("3.5 to even above") << 3.5 << true << 4;
    QTest::newRow("-2.5 to even") << -2.5 << true << -2;
    QTest::newRow("-32768") << -32768.0 << true << -32768;
    // At the lower end the same rule helps: the tie goes to the even -32768, which still fits,
    // whereas -32768.6 rounds to -32769 and does not.
    QTest::newRow("-32768.5 to even stays in") << -32768.5 << true << -32768;
    QTest::newRow("-32768.6 rounds out") << -32768.6 << false << 0;
    QTest::newRow("-32769") << -32769.0 << false << 0;
    QTest::newRow("not a number") << qQNaN() << false << 0;
}

void NumberConversionsTest::sixteenBitFiguresOverflow()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    if (fits) {
        // The cast brings the 16-bit result to the type of the expected column, as QCOMPARE does
        // not mix types.
        QCOMPARE(int(toInt16(value)), expected);
    } else {
        // Passes only if the call throws PlatformError or a type derived from it; returning a
        // wrapped number fails the test.
        QVERIFY_THROWS_EXCEPTION(PlatformError, toInt16(value));
    }
}

void NumberConversionsTest::textToSixteenBits_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("expected");
    QTest::newRow("15") << "C" << "15" << true << 15;
    QTest::newRow("blanks around") << "C" << "  42 " << true << 42;
    QTest::newRow("negative") << "C" << "-5" << true << -5;
    QTest::newRow("2.5 to even") << "C" << "2.5" << true << 2;
    QTest::newRow("3.5 to even") << "C" << "3.5" << true << 4;
    // With the comma as decimal sign the text reads as 2.5, and the tie then goes to 2 as it does
    // for a number.
    QTest::newRow("German comma") << "de_DE" << "2,5" << true << 2;
    QTest::newRow("German 7,6") << "de_DE" << "7,6" << true << 8;
    // Empty or blank text is an error and does not count as zero.
    QTest::newRow("empty") << "C" << "" << false << 0;
    QTest::newRow("blank") << "C" << "   " << false << 0;
    // The whole text has to be a number; leading digits are not taken on their own.
    QTest::newRow("7a") << "C" << "7a" << false << 0;
    QTest::newRow("letters") << "C" << "abc" << false << 0;
    // This is a valid number but lies above 32767, so it fails on range and not on its form.
    QTest::newRow("40000 overflows") << "C" << "40000" << false << 0;
    QTest::newRow("-32768 fits") << "C" << "-32768" << true << -32768;
}

void NumberConversionsTest::textToSixteenBits()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(int, expected);
    // textToInt16() is given no locale, so the default has to be set before the call for the row's
    // decimal sign to apply.
    QLocale::setDefault(QLocale(locale));
    if (converts) {
        QCOMPARE(int(textToInt16(text)), expected);
    } else {
        QVERIFY_THROWS_EXCEPTION(PlatformError, textToInt16(text));
    }
}

void NumberConversionsTest::decimalsWithPointOrComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("point") << " 96.5 " << 96.5;
    // Point and comma both mark the decimals here, with no locale set by the row, unlike the
    // 16-bit reading above.
    QTest::newRow("comma") << "96,5" << 96.5;
    QTest::newRow("whole") << "282" << 282.0;
}

void NumberConversionsTest::decimalsWithPointOrComma()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(decimalPointOrCommaToDouble(text), expected);
    // Text without a number must throw. The check does not depend on the row and is simply
    // repeated with each.
    QVERIFY_THROWS_EXCEPTION(PlatformError, decimalPointOrCommaToDouble(QStringLiteral("Kbps")));
}

void NumberConversionsTest::clockTexts_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0.0 << "00:00:00";
    QTest::newRow("75") << 75.0 << "00:01:15";
    // 4000 seconds are one hour (3600), six minutes (360) and 40 seconds.
    QTest::newRow("4000") << 4000.0 << "01:06:40";
    QTest::newRow("3725.9 rounds down") << 3725.9 << "01:02:05";
    // Hours run on past 24 and may take three digits; they do not wrap into days.
    QTest::newRow("360000") << 360000.0 << "100:00:00";
    QTest::newRow("1800") << 1800.0 << "00:30:00";
    // Fractions of a second are cut off. Rounding would turn this into 24:00:00.
    QTest::newRow("last second of the day") << 86399.99 << "23:59:59";
    // The sign stands in front of the whole clock text, and the 75 seconds are split as for a
    // positive value.
    QTest::newRow("negative") << -75.0 << "-00:01:15";
}

void NumberConversionsTest::clockTexts()
{
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QCOMPARE(clockText(seconds), expected);
}

void NumberConversionsTest::dayMonthTexts()
{
    QCOMPARE(dayMonthText(QDate(2026, 12, 14)), QStringLiteral("14-12"));
    // The day comes first, neither part is padded with a zero, and the year is left out.
    QCOMPARE(dayMonthText(QDate(2026, 3, 5)), QStringLiteral("5-3"));
}

void NumberConversionsTest::decimalsWithoutTrailingZeros_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("197.75") << "C" << 197.75390625 << "197.75";
    QTest::newRow("12.5") << "C" << 12.5 << "12.5";
    // At most two decimals are kept and zeros at the end are dropped, so a whole number loses its
    // decimal sign too.
    QTest::newRow("3") << "C" << 3.0 << "3";
    QTest::newRow("1 MB") << "C" << 1.0 << "1";
    QTest::newRow("7.03") << "C" << 7.03125 << "7.03";
    // The thousands separator must stay out even in a locale that normally writes one; only the
    // decimal sign follows the locale.
    QTest::newRow("no grouping") << "en_US" << 1234.5 << "1234.5";
    QTest::newRow("German separator") << "de_DE" << 197.75390625 << "197,75";
}

void NumberConversionsTest::decimalsWithoutTrailingZeros()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(decimalText(value), expected);
}

void NumberConversionsTest::twoDecimalsWithGrouping_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // 64,000,000 divided by 1,048,576 is about 61.035, shown as 61.04.
    QTest::newRow("64,000,000 bytes") << "en_US" << 64000000.0 / 1048576.0 << "61.04";
    // Here the two decimals are always written, in contrast to decimalText(), which would give 3.
    QTest::newRow("whole") << "en_US" << 3.0 << "3.00";
    QTest::newRow("grouped") << "en_US" << 1234.5 << "1,234.50";
    // German swaps the two signs: a point between the thousands and a comma before the decimals.
    QTest::newRow("German") << "de_DE" << 1234.5 << "1.234,50";
}

void NumberConversionsTest::twoDecimalsWithGrouping()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(twoDecimalsGrouped(value), expected);
}

// No widgets are used, so this runs on a core application without a display.
QTEST_GUILESS_MAIN(NumberConversionsTest)
#include "tst_numberconversions.moc"
