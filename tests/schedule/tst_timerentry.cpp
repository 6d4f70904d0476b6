// The timer panel: the menu entry, the entry rules of "set", and a tick that finds the
// armed entry unreadable.
#include "startup/StartupPaths.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Records, with each box, whether the clock still ran and the start was still armed.
class WatchingBoxes : public MessageBoxes {
public:
    // Binds to the caller's pointer variable itself, not to a copy. The variable has to outlive
    // this object and must point to a form before a box is shown.
    explicit WatchingBoxes(Form1*& form) : m_form(form) {}
    MsgAnswer show(const QString&, const QString& text, MsgButtons) override
    {
        texts << text;
        // Either one still on is recorded as true. False therefore means that the clock was
        // stopped and the start disarmed before the box came up.
        clockRanAtBox << (m_form->Timer2->isActive() || m_form->blnTimerSet);
        // Answers at once, so no modal box holds up the test.
        return MsgAnswer::OK;
    }
    QStringList texts;
    QList<bool> clockRanAtBox;

private:
    Form1*& m_form;
};

} // namespace

// Each test builds its own TestWindow, so no armed entry or running clock passes from one to the
// next. Most steps go through the menu action and the button, as a user would; the tick is called
// directly.
class TimerEntryTest : public QObject {
    Q_OBJECT

private slots:
    void menuShowsAndHidesThePanel();
    void setTakesAnEntry_data();
    void setTakesAnEntry();
    void unreadableArmedEntryStopsTheClockBeforeTheMessage();
    void closingTheWindowStopsTheClock();
};

void TimerEntryTest::menuShowsAndHidesThePanel()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    form.show();

    form.mnuTimer->trigger();
    QVERIFY(form.mnuTimer->isChecked());
    QVERIFY(form.frameTimer->isVisible());
    QVERIFY(form.Timer2->isActive());
    QVERIFY(form.txtTimer->isEnabled());
    QVERIFY(!form.blnTimerSet);

    // Typed without a colon. "set" rewrites it to 08:15, which is the text expected when the panel
    // is opened again below.
    form.txtTimer->setText(QStringLiteral("0815"));
    form.frameOK->click();
    QVERIFY(form.blnTimerSet);
    QVERIFY(!form.txtTimer->isEnabled());

    // Off: the armed start is cancelled.
    form.mnuTimer->trigger();
    QVERIFY(!form.mnuTimer->isChecked());
    QVERIFY(form.frameTimer->isHidden());
    QVERIFY(!form.Timer2->isActive());
    QVERIFY(!form.blnTimerSet);

    // On again: the last entry, editable and not armed.
    form.mnuTimer->trigger();
    QVERIFY(form.mnuTimer->isChecked());
    QCOMPARE(form.txtTimer->text(), QStringLiteral("08:15"));
    QVERIFY(form.txtTimer->isEnabled());
    QVERIFY(!form.blnTimerSet);
    QCOMPARE(window.boxes().texts(), QStringList());
}

void TimerEntryTest::setTakesAnEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("armed");

    QTest::newRow("07:30") << "07:30" << "07:30" << true;
    QTest::newRow("0730") << "0730" << "07:30" << true;
    // The last two digits are the minutes and the rest is the hour, with no zero added: 730
    // becomes 7:30, not 07:30.
    QTest::newRow("730") << "730" << "7:30" << true;
    QTest::newRow("7:30") << "7:30" << "7:30" << true;
    QTest::newRow("0:00") << "0:00" << "0:00" << true;
    QTest::newRow("23:59") << "23:59" << "23:59" << true;
    QTest::newRow("25:00") << "25:00" << "25:00" << false;
    // The colon is put in before the time is judged, so a refused entry shows the rewritten text
    // too.
    QTest::newRow("2500") << "2500" << "25:00" << false;
    QTest::newRow("24:00") << "24:00" << "24:00" << false;
    QTest::newRow("12:60") << "12:60" << "12:60" << false;
    QTest::newRow("letters") << "ab:cd" << "ab:cd" << false;
    QTest::newRow("a word") << "noon" << "noon" << false;
    QTest::newRow("one minute digit") << "7:3" << "7:3" << false;
    QTest::newRow("seconds") << "07:30:00" << "07:30:00" << false;
    // Only three or four digits get a colon. Five digits here, and two in the next row, stay as
    // typed and are refused.
    QTest::newRow("five digits") << "12345" << "12345" << false;
    QTest::newRow("two digits") << "12" << "12" << false;
    QTest::newRow("empty") << "" << "" << false;
    // Blanks are not trimmed: the entry is refused and keeps its blank.
    QTest::newRow("blank in front") << " 7:30" << " 7:30" << false;
    QTest::newRow("point") << "07.30" << "07.30" << false;
    // The same 07:30 in Arabic-Indic digits. Unicode counts them as digits, so a check that takes
    // any digit character would let them through.
    QTest::newRow("other digits") << QString::fromUtf8("٠٧:٣٠") << QString::fromUtf8("٠٧:٣٠") << false;
}

void TimerEntryTest::setTakesAnEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(bool, armed);

    TestWindow window(sonmoraConstants());
    Form1& form = window.form();
    form.mnuTimer->trigger();
    form.txtTimer->setText(entry);
    form.frameOK->click();

    QCOMPARE(form.txtTimer->text(), shown);
    QCOMPARE(form.blnTimerSet, armed);
    // The field is locked exactly when the entry was armed; a refused one stays open for editing.
    QCOMPARE(form.txtTimer->isEnabled(), !armed);
    // The clock runs either way: a refused entry can be mended and set.
    QVERIFY(form.Timer2->isActive());
    QCOMPARE(window.boxes().texts(), armed ? QStringList() : QStringList{QStringLiteral("Timer value incorrect!")});
    // Only a refused entry has shown a box. For an armed one the list is empty and first() would
    // have nothing to return.
    if (!armed)
        QCOMPARE(window.boxes().boxes().first().title, QStringLiteral("Sonmora"));
}

void TimerEntryTest::unreadableArmedEntryStopsTheClockBeforeTheMessage()
{
    TestWindow window(vidmoraConstants());
    // A pointer variable instead of the usual reference, because WatchingBoxes binds to one.
    Form1* form = &window.form();
    WatchingBoxes boxes(form);
    // Put in place before the tick, so that its message reaches the recorder.
    window.services().boxes = &boxes;
    form->show();
    form->mnuTimer->trigger();
    // An armed entry that the tick cannot read as a time of day.
    form->txtTimer->setText(QStringLiteral("25:00"));
    // The armed state is made by hand, since "set" refuses 25:00 and would never arm it.
    form->txtTimer->setEnabled(false);
    form->blnTimerSet = true;

    form->Timer2_Timer();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Timer value incorrect!")});
    // One entry, and it is false: a single box, shown after the clock had stopped and the start
    // was disarmed. With the clock still running, a tick during an open box could bring up
    // another.
    QCOMPARE(boxes.clockRanAtBox, QList<bool>{false});
    // The unreadable text is replaced by a valid time and the field is unlocked, so the user can
    // correct it in the panel, which stays open.
    QCOMPARE(form->txtTimer->text(), QStringLiteral("00:00"));
    QVERIFY(form->txtTimer->isEnabled());
    QVERIFY(form->frameTimer->isVisible());
    QVERIFY(form->mnuTimer->isChecked());

    // The clock stands: no box every second.
    QTest::qWait(1500);
    // Still the one box from the direct call above. The wait is longer than a second, so a clock
    // left running would have ticked again by now.
    QCOMPARE(boxes.texts.size(), 1);

    // "set" from here starts the clock again, so the armed time can come.
    form->txtTimer->setText(QStringLiteral("08:15"));
    form->frameOK->click();
    QVERIFY(form->blnTimerSet);
    QVERIFY(form->Timer2->isActive());
}

void TimerEntryTest::closingTheWindowStopsTheClock()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    form.show();
    form.mnuTimer->trigger();
    form.txtTimer->setText(QStringLiteral("08:15"));
    form.frameOK->click();
    // Makes sure the clock runs before the window closes; otherwise the last check would pass
    // without showing anything.
    QVERIFY(form.Timer2->isActive());
    form.close();
    QVERIFY(!form.Timer2->isActive());
}

// The tests open real widgets, which need the full QApplication that this macro creates.
QTEST_MAIN(TimerEntryTest)
#include "tst_timerentry.moc"
