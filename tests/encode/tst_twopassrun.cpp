// Two-pass batches on the window: the pass mode chosen with its controls reaches the
// engine's sources, the read-outs follow the analysis pass, and a Stop during that pass.
#include "RunWindow.h"

#include "helpers/UserClicks.h"

#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "helpers/MediaCheck.h"
#include "helpers/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using moratest::Fixture;

namespace {

// "2-pass encoding", then "video": both streams get the analysis pass.
void chooseTwoPassWithVideo(Form1& form)
{
    clickIndicator(form.optTwoPass);
    clickIndicator(form.chkVideo);
}

// Output files of the folder, hidden temporary files included.
void verifyOutput(const QString& path, double seconds)
{
    QVERIFY2(QFile::exists(path), qPrintable(path + " is missing"));
    const moratest::MediaFacts facts = moratest::probeMedia(path);
    QVERIFY2(facts.readable, qPrintable(facts.error));
    QVERIFY(facts.audio);
    QCOMPARE(facts.audio->codec, QStringLiteral("wmav2"));
    QVERIFY(facts.video);
    QCOMPARE(facts.video->codec, QStringLiteral("wmv2"));
    QCOMPARE(facts.video->width, 320);
    QCOMPARE(facts.video->height, 240);
    QVERIFY2(qAbs(facts.duration - seconds) < 0.6,
             qPrintable(QStringLiteral("%1 lasts %2 s, not %3 s").arg(path).arg(facts.duration).arg(seconds)));
    QCOMPARE(moratest::decodeErrors(path), QString());
}

// The read-outs of every tick while the file encodes, the monitor ticking every 20 ms as
// well as every second: size, duration, status and percentage.
class ReadOuts {
public:
    explicit ReadOuts(Form1& form) : m_form(form)
    {
        m_ticks.setInterval(20);
        QObject::connect(&m_ticks, &QTimer::timeout, &form, [this] {
            if (!m_form.Timer1->isActive())
                return;
            m_form.Timer1_Timer();
            lines << m_form.Label1->text() + QLatin1Char('|') + m_form.Label2->text() + QLatin1Char('|')
                         + m_form.Label5->text() + QLatin1Char('|') + m_form.Label17->text();
        });
        m_ticks.start();
    }

    // Ticks of the analysis pass: nothing written yet, but a second or more of the work
    // done. The analysis of the sound alone counts a tenth of the file at most, 0 s here.
    QStringList analysis() const
    {
        static const QRegularExpression pattern(
            QStringLiteral("^Size: 0 kB\\|Duration: [1-9]\\d* s\\|Status: encoding\\|[1-9]\\d* % complete$"));
        return lines.filter(pattern);
    }

    QStringList lines;

private:
    Form1& m_form;
    QTimer m_ticks;
};

} // namespace

class TwoPassRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void bothAnalysisPassesReachTheRun();
    void stopDuringTheAnalysisPass();
};

void TwoPassRunTest::bothAnalysisPassesReachTheRun()
{
    // The clip's tone peaks at about -18 dBFS; coding the sound moves the peak by a dB or two.
    RunWindow run(vidmoraConstants());
    Form1& form = run.form();
    run.addSource(Fixture::DvdVob, QStringLiteral("a.vob"));
    run.select({QStringLiteral("a.vob")});
    const QString output = run.outputFile(QStringLiteral("a.wmv"));

    // One pass, as the settings file gave it: no analysis, and the sound keeps its level.
    QVERIFY(form.optOnePass->Value());
    {
        ReadOuts readOuts(form);
        run.clickStart();
        QCOMPARE(run.boxes().texts(), QStringList());
        QVERIFY2(readOuts.analysis().isEmpty(), qPrintable(readOuts.lines.join(QLatin1Char('\n'))));
    }
    verifyOutput(output, 4.0);
    const double onePassPeak = moratest::peakDecibels(output);
    QVERIFY2(qAbs(onePassPeak - -18.0) < 3.0, qPrintable(QString::number(onePassPeak)));
    QVERIFY(QFile::remove(output));

    // Both boxes ticked: the pictures get an analysis pass before the final one, which
    // the read-outs show as work done while nothing is written yet; the sound is
    // measured first and raised by the largest gain, 12 dB.
    chooseTwoPassWithVideo(form);
    QVERIFY(form.optTwoPass->Value());
    QVERIFY(form.chkAudio->isChecked());
    QVERIFY(form.chkVideo->isChecked());
    QCOMPARE(form.intAudioPrePass, 1);
    QCOMPARE(form.intVideoPrePass, 1);
    {
        ReadOuts readOuts(form);
        run.clickStart();
        QCOMPARE(run.boxes().texts(), QStringList());
        QVERIFY2(!readOuts.analysis().isEmpty(), qPrintable(readOuts.lines.join(QLatin1Char('\n'))));
        // The final pass then writes: the last read-outs show the file growing.
        QVERIFY2(!readOuts.lines.isEmpty() && !readOuts.lines.last().startsWith(QLatin1String("Size: 0 kB")),
                 qPrintable(readOuts.lines.join(QLatin1Char('\n'))));
    }
    verifyOutput(output, 4.0);
    const double twoPassPeak = moratest::peakDecibels(output);
    QVERIFY2(qAbs(twoPassPeak - -6.0) < 3.0, qPrintable(QString::number(twoPassPeak)));
    QCOMPARE(filesIn(run.outputFolder()), QStringList{"a.wmv"});
    // A run leaves the pass mode as it was chosen.
    QCOMPARE(form.intAudioPrePass, 1);
    QCOMPARE(form.intVideoPrePass, 1);
}

void TwoPassRunTest::stopDuringTheAnalysisPass()
{
    RunWindow run(vidmoraConstants());
    Form1& form = run.form();
    run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
    run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
    run.select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
    chooseTwoPassWithVideo(form);
    QCOMPARE(form.intVideoPrePass, 1);

    // Stop once two seconds of the analysis of a.vob are counted and nothing is written.
    QString stoppedAt;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (form.Module1.strSourceFile != QLatin1String("a.vob") || !form.Timer1->isActive())
            return;
        const wm::ArchiveStatistics written = form.Encoder->Statistics()->archiveStatistics();
        if (written.ArchiveDurationRaw < 2000)
            return;
        poll.stop();
        form.Timer1_Timer();
        stoppedAt = form.Label1->text() + QLatin1Char('|') + form.Label2->text();
        QTest::mouseClick(form.cmdStop, Qt::LeftButton);
    });
    poll.start();
    QStringList captions;
    QObject::connect(&form, &QWidget::windowTitleChanged, &form, [&](const QString& title) { captions << title; });
    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    QVERIFY2(stoppedAt.startsWith(QLatin1String("Size: 0 kB|Duration: ")), qPrintable(stoppedAt));
    // Nothing was encoded of a.vob: it leaves no file, not even a part of one. The run
    // went on, in two passes, with b.avi.
    QCOMPARE(filesIn(run.outputFolder()), QStringList{"b.wmv"});
    verifyOutput(run.outputFile(QStringLiteral("b.wmv")), 4.0);
    // The clip's tone peaks at -21 dBFS: the analysis raises it by the largest gain, 12 dB.
    const double peak = moratest::peakDecibels(run.outputFile(QStringLiteral("b.wmv")));
    QVERIFY2(qAbs(peak - -9.0) < 3.0, qPrintable(QString::number(peak)));
    QCOMPARE(captions.count(QStringLiteral("Vidmora - stopped")), 2);

    // The window is back at rest, the pass mode unchanged.
    QCOMPARE(form.windowTitle(), QStringLiteral("Vidmora - stopped"));
    QVERIFY(form.cmdStart->isEnabled());
    QVERIFY(form.File1->isEnabled());
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(!form.blnStopped);
    QVERIFY(form.Label6->text().startsWith(QLatin1String("Status: ready; start: ")));
    QVERIFY(form.optTwoPass->Value());
    QVERIFY(form.chkVideo->isChecked());
}

QTEST_MAIN(TwoPassRunTest)
#include "tst_twopassrun.moc"
