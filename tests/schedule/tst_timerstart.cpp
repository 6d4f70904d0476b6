// Starts by the timer on the real window with a set clock: the armed minute, a missed
// minute, a start that waits for a run or a modal window, and the one-run guard.
#include "encode/RunWindow.h"

#include "encode/WindowRun.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using moratest::Fixture;

namespace {

const QDate day(2026, 12, 14);

QDateTime at(const QTime& time, int dayOffset = 0)
{
    return QDateTime(day.addDays(dayOffset), time);
}

// The audio program with song.wav selected; counts the files the encoder starts.
struct TimerRun {
    TimerRun()
    {
        run.addSource(Fixture::Wav, QStringLiteral("song.wav"));
        run.select({QStringLiteral("song.wav")});
        QObject::connect(form().Encoder.get(), &wm::WMEncoder::OnStateChange, &form(), [this](int state) {
            starts += state == wm::WMENC_ENCODER_STARTING;
        });
    }
    Form1& form() { return run.form(); }

    // Opens the panel and arms the entry at the given moment.
    void arm(const QString& entry, const QDateTime& when)
    {
        run.clock().set(when);
        if (!form().mnuTimer->isChecked())
            form().mnuTimer->trigger();
        form().txtTimer->setText(entry);
        form().frameOK->click();
        if (!form().blnTimerSet)
            qFatal("the entry was not armed");
    }
    void tickAt(const QDateTime& when)
    {
        run.clock().set(when);
        form().Timer2_Timer();
    }
    bool outputWritten() const { return QFile::exists(run.outputFile(QStringLiteral("song.wma"))); }

    // The timer after its start: panel hidden, menu unchecked, clock stopped, nothing armed.
    void verifyStartedByTimer()
    {
        // The start returns with the run under way; it ends on its own events.
        QTRY_VERIFY_WITH_TIMEOUT(WindowRun::of(form()) == nullptr, 120000);
        QCOMPARE(starts, 1);
        QVERIFY(outputWritten());
        QVERIFY(form().frameTimer->isHidden());
        QVERIFY(!form().mnuTimer->isChecked());
        QVERIFY(!form().Timer2->isActive());
        QVERIFY(!form().blnTimerSet);
        QCOMPARE(run.boxes().texts(), QStringList());
    }

    RunWindow run{sonmoraConstants()};
    int starts = 0;
};

} // namespace

class TimerStartTest : public QObject {
    Q_OBJECT

private slots:
    void armedMinute_data();
    void armedMinute();
    void armedAfterItsMinuteWaitsForTheNextDay();
    void menuCancelsTheArmedStart();
    void armedMinuteDuringARunWaitsForItsEnd();
    void tickUnderAModalWindowWaitsForItToClose();
    void startDuringARunShowsNothing();
};

void TimerStartTest::armedMinute_data()
{
    QTest::addColumn<QTime>("armedAt");
    QTest::addColumn<QTime>("tickAt");
    QTest::addColumn<bool>("starts");

    QTest::newRow("armed during 07:30") << QTime(7, 30, 20) << QTime(7, 30, 21) << true;
    QTest::newRow("armed before, tick at 07:30") << QTime(7, 29, 59) << QTime(7, 30, 0) << true;
    QTest::newRow("armed in its last second, tick just after") << QTime(7, 30, 59, 600) << QTime(7, 31, 0, 400) << true;
    QTest::newRow("armed at 07:31") << QTime(7, 31, 0) << QTime(7, 31, 1) << false;
    QTest::newRow("minute missed, tick at 07:33") << QTime(7, 29, 50) << QTime(7, 33, 0) << true;
    QTest::newRow("minute missed, tick at 07:40:59") << QTime(7, 29, 50) << QTime(7, 40, 59) << true;
    QTest::newRow("minute missed by more than 10 minutes") << QTime(7, 29, 50) << QTime(7, 41, 0) << false;
    QTest::newRow("before the minute") << QTime(7, 20, 0) << QTime(7, 29, 59) << false;
}

void TimerStartTest::armedMinute()
{
    QFETCH(QTime, armedAt);
    QFETCH(QTime, tickAt);
    QFETCH(bool, starts);

    TimerRun t;
    t.arm(QStringLiteral("07:30"), at(armedAt));
    t.tickAt(at(tickAt));
    if (starts) {
        t.verifyStartedByTimer();
    } else {
        QCOMPARE(t.starts, 0);
        QVERIFY(!t.outputWritten());
        QVERIFY(t.form().blnTimerSet);
        QVERIFY(t.form().Timer2->isActive());
        QVERIFY(t.form().frameTimer->isVisible());
    }
}

void TimerStartTest::armedAfterItsMinuteWaitsForTheNextDay()
{
    TimerRun t;
    t.arm(QStringLiteral("0730"), at(QTime(7, 31, 0)));
    QCOMPARE(t.form().txtTimer->text(), QStringLiteral("07:30"));
    t.tickAt(at(QTime(7, 31, 1)));
    t.tickAt(at(QTime(12, 0, 0)));
    t.tickAt(at(QTime(7, 29, 59), 1));
    QCOMPARE(t.starts, 0);
    t.tickAt(at(QTime(7, 30, 0), 1));
    t.verifyStartedByTimer();
}

void TimerStartTest::menuCancelsTheArmedStart()
{
    TimerRun t;
    t.arm(QStringLiteral("7:30"), at(QTime(7, 29, 0)));
    t.form().mnuTimer->trigger();
    t.tickAt(at(QTime(7, 30, 0)));
    QCOMPARE(t.starts, 0);
    QVERIFY(!t.outputWritten());
    QVERIFY(!t.form().blnTimerSet);
}

void TimerStartTest::armedMinuteDuringARunWaitsForItsEnd()
{
    TimerRun t;
    Form1& form = t.form();
    t.arm(QStringLiteral("07:30"), at(QTime(7, 29, 50)));
    bool waitedDuringRun = false;
    t.run.onState(wm::WMENC_ENCODER_RUNNING, [&] {
        // The armed minute comes while the run started by hand encodes.
        t.tickAt(at(QTime(7, 30, 5)));
        waitedDuringRun = form.blnTimerSet && form.frameTimer->title() == QLatin1String("Timer - waiting")
                          && form.frameTimer->isVisible();
    });
    t.run.clickStart();
    QVERIFY(waitedDuringRun);
    QCOMPARE(t.starts, 1);

    // The run is over: the next tick, minutes later, makes the start that waited.
    QFile::remove(t.run.outputFile(QStringLiteral("song.wma")));
    t.starts = 0;
    t.tickAt(at(QTime(7, 58, 0)));
    t.verifyStartedByTimer();
    QCOMPARE(form.frameTimer->title(), QStringLiteral("Timer"));
}

void TimerStartTest::tickUnderAModalWindowWaitsForItToClose()
{
    TimerRun t;
    Form1& form = t.form();
    t.arm(QStringLiteral("07:30"), at(QTime(7, 29, 50)));

    QMessageBox box(&form);
    box.setText(QStringLiteral("a message of the window"));
    bool startedUnderTheBox = true;
    QTimer::singleShot(50, &box, [&] {
        t.tickAt(at(QTime(7, 30, 1)));
        startedUnderTheBox = t.starts > 0 || WindowRun::of(form) != nullptr;
        box.accept();
    });
    box.exec();
    QVERIFY(!startedUnderTheBox);
    QCOMPARE(form.frameTimer->title(), QStringLiteral("Timer - waiting"));

    t.tickAt(at(QTime(7, 30, 2)));
    t.verifyStartedByTimer();
}

void TimerStartTest::startDuringARunShowsNothing()
{
    TimerRun t;
    Form1& form = t.form();
    t.run.onState(wm::WMENC_ENCODER_RUNNING, [&] {
        // The trim box ticked without values would refuse a run with a message; a run
        // under way is refused before any message.
        form.chkTrim->setChecked(true);
        form.cmdStart_Click();
        form.chkTrim->setChecked(false);
    });
    t.run.clickStart();
    QCOMPARE(t.run.boxes().texts(), QStringList());
    QCOMPARE(t.starts, 1);
    QVERIFY(t.outputWritten());
}

QTEST_MAIN(TimerStartTest)
#include "tst_timerstart.moc"
