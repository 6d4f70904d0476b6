// The figures of the size estimate: the audience bit rate read from description texts,
// and the expected size in kB or MB.
#include "files/ExpectedSize.h"
#include "platform/PlatformError.h"
#include "helpers/TestFiles.h"

#include <QLocale>
#include <QtTest>

namespace {

// The description that the engine's profile manager writes, with its audience line first.
QString engineDescription(const QString& audience)
{
    // Three more Kbps figures follow the audience line: 250 for video, 64 for audio and 12 in the
    // closing text. Reading any but the first would return one of these in place of the expected
    // figure.
    return QStringLiteral("Audience:\t") + audience + QStringLiteral(
               " Kbps\r\nVideo:\tWindows Media Video 8, 320 x 240, 25 fps, 250 Kbps VBR\r\n"
               "Audio:\tWindows Media Audio 2, 64 Kbps, 44100 Hz, stereo\r\nName:\tPocket PC\r\n"
               "Description:\tAudience of 12 Kbps");
}

} // namespace

class ExpectedSizeTest : public QObject {
    Q_OBJECT

private slots:
    void audienceFigure_data();
    void audienceFigure();
    void descriptionsWithoutAFigure_data();
    void descriptionsWithoutAFigure();
    void sizes_data();
    void sizes();
};

void ExpectedSizeTest::audienceFigure_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("kbps");

    // 96.5 and 97.5 lie halfway between two whole numbers and go to the even one, 96 and 98;
    // rounding halves up would give 97 here.
    QTest::newRow("engine text, halfway to even below") << engineDescription("96.5") << 96;
    QTest::newRow("engine text, halfway to even above") << engineDescription("97.5") << 98;
    QTest::newRow("engine text, whole") << engineDescription("282") << 282;
    QTest::newRow("engine text, rounds up") << engineDescription("128.6") << 129;
    // As a thousands mark the comma would make this 965; as a decimal mark it gives 96.5, which
    // goes to the even 96.
    QTest::newRow("comma marks decimals") << "Audience:\t96,5 Kbps" << 96;
    // The character right before Kbps is dropped as if it were the blank, so 282Kbps leaves 28.
    QTest::newRow("digit in front of Kbps is lost") << "Audience:\t282Kbps" << 28;
    QTest::newRow("no Audience marker") << " 300 Kbps" << 300;
    QTest::newRow("blank after the colon") << "Audience: 64 Kbps" << 64;
    QTest::newRow("several tabs") << "xx Audience:\t\t 48 Kbps" << 48;
    QTest::newRow("first Kbps counts") << "Audience:\t300 Kbps then 250 Kbps" << 300;
    QTest::newRow("largest 16-bit figure") << "Audience:\t32767 Kbps" << 32767;
    QTest::newRow("negative") << "Audience:\t-5 Kbps" << -5;
}

void ExpectedSizeTest::audienceFigure()
{
    QFETCH(QString, description);
    QFETCH(int, kbps);
    QCOMPARE(int(ExpectedSize::audienceKbps(description)), kbps);
}

void ExpectedSizeTest::descriptionsWithoutAFigure_data()
{
    QTest::addColumn<QString>("description");

    QTest::newRow("no Kbps") << "Audience:\t96 kbit/s";
    QTest::newRow("Kbps in other case") << "Audience:\t96 kbps";
    QTest::newRow("Kbps at the very start") << "Kbps 96";
    // The one character before Kbps is dropped here too, which leaves no digit to read.
    QTest::newRow("Kbps after one character") << "9Kbps";
    // Without the Audience marker the text before Kbps must be a number by itself: " 300 Kbps"
    // passes above, the words here make it fail.
    QTest::newRow("words before the figure") << "Bit rate 128 Kbps";
    QTest::newRow("nothing left") << "Audience:\t Kbps";
    // One more than a qint16 holds; it must fail and not wrap round to -32768.
    QTest::newRow("beyond 16 bits") << "Audience:\t32768 Kbps";
    QTest::newRow("empty") << "";
}

void ExpectedSizeTest::descriptionsWithoutAFigure()
{
    QFETCH(QString, description);
    QVERIFY_THROWS_EXCEPTION(PlatformError, ExpectedSize::audienceKbps(description));
}

void ExpectedSizeTest::sizes_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("kbps");
    QTest::addColumn<QString>("text");

    // Seconds times Kbps over 8 gives kB: 60 x 96 / 8 = 720.
    QTest::newRow("a minute at 96") << 60.0 << 96 << "expected file size: 720 kB";
    QTest::newRow("600.4 s at 96") << 600.4 << 96 << withLocaleDecimals("expected file size: 7.03 MB");
    // The seconds are rounded first, halves to even: 600 s gives 7200 kB, and 7200 / 1024 = 7.03
    // MB. Rounded up to 601 s it would be 7212 kB, or 7.04 MB.
    QTest::newRow("600.5 s rounds to 600") << 600.5 << 96 << withLocaleDecimals("expected file size: 7.03 MB");
    QTest::newRow("601.5 s rounds to 602") << 601.5 << 96 << withLocaleDecimals("expected file size: 7.05 MB");
    QTest::newRow("1023 kB stays in kB") << 8184.0 << 1 << "expected file size: 1023 kB";
    // The unit follows from the rounded figure: 8188 / 8 = 1023.5 goes to 1024, which shows as 1
    // MB and not as 1024 kB.
    QTest::newRow("1023.5 kB rounds to 1024, so 1 MB") << 8188.0 << 1 << "expected file size: 1 MB";
    QTest::newRow("1024 kB is 1 MB") << 8192.0 << 1 << "expected file size: 1 MB";
    QTest::newRow("MB without trailing zero") << 8601.6 << 1 << withLocaleDecimals("expected file size: 1.05 MB");
    QTest::newRow("half a kB to even below") << 1.0 << 4 << "expected file size: 0 kB";
    QTest::newRow("one and a half kB to even above") << 3.0 << 4 << "expected file size: 2 kB";
    QTest::newRow("no length") << 0.0 << 96 << "expected file size: 0 kB";
    // 36000 x 32767 / 8 = 147 451 500 kB, and over 1024 that is 143995.61 MB. The product before
    // the division, 1 179 612 000, is far beyond 16 bits.
    QTest::newRow("hours at a high rate") << 36000.0 << 32767 << withLocaleDecimals("expected file size: 143995.61 MB");
}

void ExpectedSizeTest::sizes()
{
    QFETCH(double, seconds);
    QFETCH(int, kbps);
    QFETCH(QString, text);
    QCOMPARE(ExpectedSize::text(seconds, qint16(kbps)), text);
}

QTEST_MAIN(ExpectedSizeTest)
#include "tst_expectedsize.moc"
