// What a run says to a screen reader without moving the focus: the file that starts, how
// far it has come (at most every ten seconds), its end, the end of the run; and why a run
// asked for with no file selected does nothing.
#include "RunWindow.h"
#include "app/controls/Accessibility.h"
#include "app/controls/Announcer.h"
#include "app/controls/PictureButton.h"
#include "encode/RunVoice.h"
#include "helpers/Programs.h"
#include "helpers/TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using moratest::Fixture;
// A progress monitor's tick: the clock (seconds since midnight) and the percentage.
using Ticks = QList<std::pair<float, int>>;

namespace {

// Every announcement of an announcer, as the sentences it told.
class Listener {
public:
    explicit Listener(Announcer& announcer) : m_announcer(announcer)
    {
        QObject::connect(&announcer, &Announcer::announced, &announcer, [this](const QString& text) {
            m_announcements << text;
        });
    }

    // The sentences once everything said has gone out.
    QStringList sentences() const
    {
        if (!QTest::qWaitFor([this] { return !m_announcer.waiting(); }, 30000))
            return {QStringLiteral("(still waiting)")};
        return m_announcements.join(QStringLiteral(". ")).split(QStringLiteral(". "));
    }
    QStringList announcements() const { return m_announcements; }

private:
    Announcer& m_announcer;
    QStringList m_announcements;
};

} // namespace

class RunVoiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Accessibility::install();
    }
    void announcerIsANotificationThatWaitsItsTurn();
    void progressIsToldAtMostEveryTenSeconds_data();
    void progressIsToldAtMostEveryTenSeconds();
    void runIsHeardFileByFile();
    void progressOfTheFileInHandIsToldWithItsName();
    void stoppedFileIsHeardAsStopped();
    void emptyRunSaysWhy_data();
    void emptyRunSaysWhy();
};

void RunVoiceTest::announcerIsANotificationThatWaitsItsTurn()
{
    QWidget window;
    Announcer announcer(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&announcer);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Notification);

    QElapsedTimer clock;
    QList<std::pair<qint64, QString>> told;
    connect(&announcer, &Announcer::announced, this, [&](const QString& text) { told.append({clock.elapsed(), text}); });
    clock.start();
    announcer.say(QStringLiteral("a.vob, 1 of 3"));
    // What comes while it is being spoken waits for it, and goes out as one.
    announcer.say(QStringLiteral("a.vob done"));
    announcer.say(QStringLiteral("b.vob, 2 of 3"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].second, QStringLiteral("a.vob, 1 of 3"));
    // It appeared with what it says as its name.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("a.vob, 1 of 3"));
    QVERIFY(announcer.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 2, 10000);
    QCOMPARE(told[1].second, QStringLiteral("a.vob done. b.vob, 2 of 3"));
    QVERIFY(told[1].first >= Announcer::hearingTime(told[0].second.size()).count() - 20);
    QCOMPARE(accessible->text(QAccessible::Name), told[1].second);
    QVERIFY(!announcer.waiting());
}

void RunVoiceTest::progressIsToldAtMostEveryTenSeconds_data()
{
    // Ticks of the progress monitor, one a second at most, as (clock, percent) pairs
    // after a file started at the clock's 100 s (or just before midnight).
    QTest::addColumn<float>("started");
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("a short file: nothing before ten seconds") << 100.0f << Ticks{{101, 20}, {105, 70}, {109, 99}}
                                                              << QStringList{};
    QTest::newRow("every ten seconds, the figure of the moment")
        << 100.0f << Ticks{{101, 1}, {105, 4}, {110, 7}, {111, 8}, {119, 15}, {120, 16}, {131, 41}}
        << QStringList{"a.vob: 7 percent", "a.vob: 16 percent", "a.vob: 41 percent"};
    QTest::newRow("no figure again that did not move")
        << 100.0f << Ticks{{110, 7}, {120, 7}, {121, 8}} << QStringList{"a.vob: 7 percent", "a.vob: 8 percent"};
    QTest::newRow("across midnight") << 86395.0f << Ticks{{86399, 3}, {5, 9}}
                                     << QStringList{"a.vob: 9 percent"};
}

void RunVoiceTest::progressIsToldAtMostEveryTenSeconds()
{
    QFETCH(float, started);
    QFETCH(Ticks, ticks);
    QFETCH(QStringList, told);
    QWidget window;
    Announcer announcer(&window);
    Listener heard(announcer);
    RunVoice voice(announcer);
    voice.fileStarting(QStringLiteral("a.vob"), 1, 1, started);
    for (const auto& [clock, percent] : ticks)
        voice.progress(percent, clock);
    QCOMPARE(heard.sentences(), QStringList{"a.vob, 1 of 1"} + told);
}

void RunVoiceTest::runIsHeardFileByFile()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
    run.addSource(Fixture::VcdDat, QStringLiteral("b.dat"));
    run.addSource(Fixture::Avi, QStringLiteral("c.avi"));
    run.select({QStringLiteral("a.avi"), QStringLiteral("c.avi")});
    Listener heard(*run.form().announcer);
    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    const QStringList summary = QStringList{"Run ended", run.form().Label6->text()};
    QVERIFY(run.form().Label6->text().startsWith(QStringLiteral("Status: ready; start: ")));
    QCOMPARE(heard.sentences(), QStringList({"a.avi, 1 of 2", "a.avi done", "c.avi, 2 of 2", "c.avi done"}) + summary);
}

void RunVoiceTest::progressOfTheFileInHandIsToldWithItsName()
{
    // The progress monitor's tick tells the progress once the file has run ten seconds by
    // the run's clock; the clock stands still here but where the test moves it.
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::LongVob, QStringLiteral("long.vob"));
    run.select({QStringLiteral("long.vob")});
    Form1& form = run.form();
    run.whenEncoded(1.0, [&] {
        form.Timer1_Timer();   // before ten seconds: nothing
        run.clock().advance(RunVoice::progressPace);
        form.Timer1_Timer();
    });
    Listener heard(*form.announcer);
    run.clickStart();

    const QStringList sentences = heard.sentences();
    QCOMPARE(sentences.value(0), QStringLiteral("long.vob, 1 of 1"));
    QVERIFY2(sentences.value(1).contains(QRegularExpression(QStringLiteral("^long\\.vob: \\d+ percent$"))),
             qPrintable(sentences.join(QStringLiteral(" | "))));
    QCOMPARE(sentences.value(2), QStringLiteral("long.vob done"));
}

void RunVoiceTest::stoppedFileIsHeardAsStopped()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
    run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
    run.select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
    run.whenEncoded(2.0, [&] { QTest::mouseClick(run.form().cmdStop, Qt::LeftButton); });
    Listener heard(*run.form().announcer);
    run.clickStart();

    const QStringList sentences = heard.sentences();
    QCOMPARE(sentences.mid(0, 4), (QStringList{"a.vob, 1 of 2", "a.vob stopped", "b.avi, 2 of 2", "b.avi done"}));
    QCOMPARE(sentences.value(4), QStringLiteral("Run ended"));
}

void RunVoiceTest::emptyRunSaysWhy_data()
{
    QTest::addColumn<bool>("byTimer");
    QTest::newRow("encode clicked") << false;
    QTest::newRow("the start timer") << true;
}

void RunVoiceTest::emptyRunSaysWhy()
{
    QFETCH(bool, byTimer);
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
    run.select({});
    Form1& form = run.form();
    Listener heard(*form.announcer);
    if (byTimer) {
        form.mnuTimer->trigger();
        form.txtTimer->setText(QStringLiteral("09:06"));
        form.frameOK->click();
        run.clock().advance(60);
        form.Timer2_Timer();
    } else {
        run.clickStart();
    }

    QCOMPARE(heard.sentences(), QStringList{RunVoice::nothingSelectedSentence()});
    QCOMPARE(form.Label5->text(), QStringLiteral("Status: no file selected"));
    QVERIFY(form.Label5->isVisible() || !form.isVisible());
    QCOMPARE(run.boxes().texts(), QStringList());
    QVERIFY(filesIn(run.outputFolder()).isEmpty());
    // Nothing ran, so nothing holds the companion's menu item locked.
    QVERIFY(form.mnuAudio->isEnabled());
    QVERIFY(form.cmdStart->isEnabled());
}

QTEST_MAIN(RunVoiceTest)
#include "tst_runvoice.moc"
