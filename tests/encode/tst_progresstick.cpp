// The progress monitor's figures and texts, fed with statistics values.
#include "conversion/ProgressTick.h"

#include <QLocale>
#include <QtTest>

namespace {

// Feeds encoder statistics to the progress calculation and compares the label texts and the bar
// value it returns; the next stage of the animated caption is checked separately. An absent text
// means that the label is left as it is, and several rows show where a tick ends early, with the
// later labels absent because a figure is missing or too large. Each row travels as one Figures
// value, which tick() copies into the real input structure. The expected texts use the US decimal
// point, so init() sets that locale before each row, and one test switches to German.
const QString unchanged = QStringLiteral("<unchanged>");

// Maps an absent text to the marker, so that a label that is not touched can be told from one set
// to an empty string.
QString shown(const std::optional<QString>& text) { return text ? *text : unchanged; }

// One row's inputs in plain numbers: bytes, milliseconds and bits per second for the statistics,
// seconds for the lengths and the elapsed time. The rows fill it by position, so the order of the
// fields matters.
struct Figures {
    qint64 bytes = 0;
    qint64 milliseconds = 0;
    qint32 currentBitRate = 0;
    qint32 referenceBitRate = 0;
    bool outputStatistics = true;
    qint32 lngDuration = 0;
    double playerDuration = 0.0;
    float elapsed = 0.0f;
    // Chooses what label16 shows: the expected size when true, the media time left when false.
    bool recalc = false;
};

} // namespace

Q_DECLARE_METATYPE(Figures)

class ProgressTickTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void tick_data();
    void tick();
    void megabytesWithTheUsersDecimalSeparator();
    void caption_data();
    void caption();
};

void ProgressTickTest::tick_data()
{
    QTest::addColumn<Figures>("in");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label3");
    QTest::addColumn<QString>("label5");
    QTest::addColumn<QString>("label15");
    QTest::addColumn<QString>("label16");
    QTest::addColumn<QString>("label17");
    QTest::addColumn<int>("progress");  // -1: the bar is not set

    // The worked example: 5400-second source, 600 s since the start, 1350 s encoded.
    // 50,000 kB written so far does not fit 16 bits and is still shown.
    Figures example{50'000'000, 1'350'000, 2'500, 299'600, true, 5400, 5400.0, 600.0f, true};
    // 1350 of 5400 s is 25 %, so 600 s of work point to 2400 s in all and 1800 s remain. The
    // 299,600 bit/s are rounded to 300 Kbps first: 300 * 5400 / 8 = 202,500 kB, and divided by
    // 1024 that is 197.75 MB. Unrounded it would read 197.49.
    QTest::newRow("worked example, expected size")
        << example << "Size: 50000 kB" << "Duration: 1350 s" << "Current bit rate: 2 Kbps" << "Status: encoding"
        << "time left: 00:30:00" << "expected file size: 197.75 MB" << "25 % complete" << 25;
    // Halves round to the even number: 2,500 reads as 2 Kbps above, 3,500 as 4 here. The media
    // time left is 5400 - 1350 = 4050 s.
    Figures timeLeft = example;
    timeLeft.recalc = false;
    timeLeft.currentBitRate = 3'500;
    QTest::newRow("worked example, media time left")
        << timeLeft << "Size: 50000 kB" << "Duration: 1350 s" << "Current bit rate: 4 Kbps" << "Status: encoding"
        << "time left: 00:30:00" << "file time left: 01:07:30" << "25 % complete" << 25;

    // No share can be worked out from 0 s encoded, so the tick stops before the status.
    QTest::newRow("nothing encoded yet: only size, duration and bit rate")
        << Figures{123'456, 0, 64'000, 300'000, true, 5400, 5400.0, 3.0f, true} << "Size: 123 kB"
        << "Duration: 0 s" << "Current bit rate: 64 Kbps" << unchanged << unchanged << unchanged << unchanged << -1;
    QTest::newRow("length not known: ends after the bit rate")
        << Figures{10'000'000, 5'000, 64'000, 300'000, true, 0, 0.0, 3.0f, true} << "Size: 10000 kB"
        << "Duration: 5 s" << "Current bit rate: 64 Kbps" << unchanged << unchanged << unchanged << unchanged << -1;
    // 1 of 7200 s rounds to 0.0 %, yet the time left comes from the unrounded share: 2 * 7200 - 2
    // = 14,398 s, which is 03:59:58.
    QTest::newRow("below half a percent reads as reading")
        << Figures{2'000, 1'000, 8'000, 300'000, true, 7200, 7200.0, 2.0f, true} << "Size: 2 kB" << "Duration: 1 s"
        << "Current bit rate: 8 Kbps" << "Status: reading..." << "time left: 03:59:58" << unchanged
        << "0 % complete" << 0;
    // Two roundings in turn: 12.46 to 12.5, then the half to the even 12. The time left still uses
    // 12.46 %: 100 / 0.1246 - 100 = 702.57 s, cut to 702.
    QTest::newRow("12.46 % rounds to 12.5, then to 12")
        << Figures{0, 1'246'000, 0, 0, true, 10000, 10000.0, 100.0f, false} << "Size: 0 kB" << "Duration: 1246 s"
        << "Current bit rate: 0 Kbps" << "Status: encoding" << "time left: 00:11:42"
        << "file time left: 02:25:54" << "12 % complete" << 12;
    QTest::newRow("13.46 % rounds to 13.5, then to 14")
        << Figures{0, 1'346'000, 0, 0, true, 10000, 10000.0, 100.0f, false} << "Size: 0 kB" << "Duration: 1346 s"
        << "Current bit rate: 0 Kbps" << "Status: encoding" << "time left: 00:10:42"
        << "file time left: 02:24:14" << "14 % complete" << 14;
    // 8 Kbps is 1 kB per second, so the length in seconds equals the expected kB; 1023 here and
    // 1024 in the next row stand on either side of the unit change.
    QTest::newRow("1023 kB stays in kB")
        << Figures{0, 500'000, 0, 8'000, true, 1023, 1023.0, 50.0f, true} << "Size: 0 kB" << "Duration: 500 s"
        << "Current bit rate: 0 Kbps" << "Status: encoding" << "time left: 00:00:52"
        << "expected file size: 1023 kB" << "49 % complete" << 49;
    QTest::newRow("1024 kB switches to MB")
        << Figures{0, 512'000, 0, 8'000, true, 1024, 1024.0, 50.0f, true} << "Size: 0 kB" << "Duration: 512 s"
        << "Current bit rate: 0 Kbps" << "Status: encoding" << "time left: 00:00:50"
        << "expected file size: 1 MB" << "50 % complete" << 50;
    QTest::newRow("12.5 MB without trailing zero")
        << Figures{0, 512'000, 0, 100'000, true, 1024, 1024.0, 50.0f, true} << "Size: 0 kB" << "Duration: 512 s"
        << "Current bit rate: 0 Kbps" << "Status: encoding" << "time left: 00:00:50"
        << "expected file size: 12.5 MB" << "50 % complete" << 50;

    // 32,767.5 s rounds to 32,768, one more than a signed 16-bit number holds, and then even the
    // size label is left alone.
    QTest::newRow("encoded seconds beyond 16 bits: nothing changes")
        << Figures{1'000'000, 32'767'500, 64'000, 300'000, true, 40000, 40000.0, 9.0f, true} << unchanged
        << unchanged << unchanged << unchanged << unchanged << unchanged << unchanged << -1;
    QTest::newRow("bit rate beyond 16 bits: ends after the duration")
        << Figures{1'000'000, 100'000, 32'767'500, 300'000, true, 5400, 5400.0, 9.0f, true} << "Size: 1000 kB"
        << "Duration: 100 s" << unchanged << unchanged << unchanged << unchanged << unchanged << -1;
    QTest::newRow("no output statistics: ends after the duration")
        << Figures{1'000'000, 100'000, 0, 0, false, 5400, 5400.0, 9.0f, true} << "Size: 1000 kB"
        << "Duration: 100 s" << unchanged << unchanged << unchanged << unchanged << unchanged << -1;
    // 40,000 s does not fit 16 bits, so the size calculation ends the tick with label17 set but
    // the bar not. With recalc false, in the next row, the same length passes and the bar is set
    // to 50.
    QTest::newRow("length beyond 16 bits: no expected size")
        << Figures{1'000'000, 20'000'000, 64'000, 300'000, true, 40000, 40000.0, 100.0f, true} << "Size: 1000 kB"
        << "Duration: 20000 s" << "Current bit rate: 64 Kbps" << "Status: encoding" << "time left: 00:01:40"
        << unchanged << "50 % complete" << -1;
    QTest::newRow("length beyond 16 bits: media time left is shown")
        << Figures{1'000'000, 20'000'000, 64'000, 300'000, true, 40000, 40000.0, 100.0f, false} << "Size: 1000 kB"
        << "Duration: 20000 s" << "Current bit rate: 64 Kbps" << "Status: encoding" << "time left: 00:01:40"
        << "file time left: 05:33:20" << "50 % complete" << 50;
    // Past the end the percentage exceeds 100 and both times go negative, but the bar is held at
    // 100. The time left is 60 / 1.111 - 60 = -6 s.
    QTest::newRow("more encoded than the length: a full bar")
        << Figures{0, 6'000'000, 0, 0, true, 5400, 5400.0, 60.0f, false} << "Size: 0 kB" << "Duration: 6000 s"
        << "Current bit rate: 0 Kbps" << "Status: encoding" << "time left: -00:00:06"
        << "file time left: -00:10:00" << "111 % complete" << 100;
}

void ProgressTickTest::tick()
{
    QFETCH(Figures, in);

    ProgressTickInputs inputs;
    inputs.archive.ArchiveSizeRaw = in.bytes;
    inputs.archive.ArchiveDurationRaw = in.milliseconds;
    if (in.outputStatistics)
        inputs.output = wm::OutputStatistics{in.currentBitRate, in.referenceBitRate};
    inputs.lngDuration = in.lngDuration;
    inputs.dblPlayerDuration = in.playerDuration;
    inputs.sngFileStart = 36000.0f;
    // The start is not zero, so a calculation that used clockNow alone instead of the difference
    // would give wrong times.
    inputs.clockNow = 36000.0f + in.elapsed;
    inputs.recalc = in.recalc;

    const ProgressTickTexts texts = progressTick(inputs);
    QTEST(shown(texts.label1), "label1");
    QTEST(shown(texts.label2), "label2");
    QTEST(shown(texts.label3), "label3");
    QTEST(shown(texts.label5), "label5");
    QTEST(shown(texts.label15), "label15");
    QTEST(shown(texts.label16), "label16");
    QTEST(shown(texts.label17), "label17");
    QTEST(texts.progress.value_or(-1), "progress");
    // reachedEnd must agree with the bar: a tick that stops early reports neither.
    QCOMPARE(texts.reachedEnd, texts.progress.has_value());
}

void ProgressTickTest::megabytesWithTheUsersDecimalSeparator()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProgressTickInputs inputs;
    inputs.archive.ArchiveDurationRaw = 1'350'000;
    inputs.output = wm::OutputStatistics{2'500, 299'600};
    inputs.lngDuration = 5400;
    inputs.dblPlayerDuration = 5400.0;
    inputs.clockNow = 600.0f;
    inputs.recalc = true;
    QCOMPARE(progressTick(inputs).label16.value_or(unchanged), QStringLiteral("expected file size: 197,75 MB"));
}

void ProgressTickTest::caption_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next");
    QTest::newRow("running") << "Vidmora" << "Vidmora - running" << "Vidmora - running .";
    QTest::newRow("one point") << "Vidmora" << "Vidmora - running ." << "Vidmora - running ..";
    QTest::newRow("two points") << "Vidmora" << "Vidmora - running .." << "Vidmora - running ...";
    QTest::newRow("three points, round again") << "Vidmora" << "Vidmora - running ..." << "Vidmora - running";
    QTest::newRow("Sonmora") << "Sonmora" << "Sonmora - running .." << "Sonmora - running ...";
    QTest::newRow("starting stays") << "Vidmora" << "Vidmora - starting" << "Vidmora - starting";
    QTest::newRow("stopped stays") << "Vidmora" << "Vidmora - stopped" << "Vidmora - stopped";
    QTest::newRow("title alone stays") << "Vidmora" << "Vidmora" << "Vidmora";
    QTest::newRow("other program's caption stays") << "Vidmora" << "Sonmora - running" << "Sonmora - running";
}

void ProgressTickTest::caption()
{
    QFETCH(QString, title);
    QFETCH(QString, caption);
    // The caption comes first and the title second, the reverse of the columns; both are strings,
    // so a swap would still compile.
    QTEST(animatedCaption(caption, title), "next");
}

QTEST_APPLESS_MAIN(ProgressTickTest)
#include "tst_progresstick.moc"
