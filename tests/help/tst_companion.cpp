// The Mode menu's switch to the other program: the start, the settings of the moment,
// the end of this program; the item of the running program; a companion that is missing.
#include "startup/StartupPaths.h"

#include "app/controls/OptionButton.h"
#include "files/FolderDialog.h"
#include "folderpicker/Form9.h"

#include <QAction>
#include <QTimer>
#include <QtTest>

// Triggers the Mode menu's items on a form held by a TestWindow, then reads what its starter and
// message boxes recorded. Qt Test runs a slot that has a _data twin once per row of that twin, so
// the switch and the item of the running program are checked from both programs, while the missing
// companion is checked from Vidmora alone. Each run builds its own TestWindow.
class CompanionTest : public QObject {
    Q_OBJECT

private slots:
    void switchStartsTheOtherAndEnds_data();
    void switchStartsTheOtherAndEnds();
    void itemOfTheRunningProgramDoesNothing_data();
    void itemOfTheRunningProgramDoesNothing();
    void missingCompanionKeepsThisProgramOpen();
};

void CompanionTest::switchStartsTheOtherAndEnds_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("companion");
    QTest::addColumn<QString>("settingsFile");
    // The settings file is that of the program being left, not the one being started: this row
    // starts Sonmora.exe but reads vidmoraSettings.
    QTest::newRow("Vidmora to Sonmora") << "Vidmora" << "C:\\Program Files\\Vidmora\\Sonmora.exe" << vidmoraSettings;
    QTest::newRow("Sonmora to Vidmora") << "Sonmora" << "C:\\Program Files\\Vidmora\\Vidmora.exe" << sonmoraSettings;
}

void CompanionTest::switchStartsTheOtherAndEnds()
{
    QFETCH(QString, program);
    QFETCH(QString, companion);
    QFETCH(QString, settingsFile);

    TestWindow window(byTitle(program));
    Form1& form = window.form();
    form.Form_Load();
    // Emptied after loading, so the check for no boxes at the end covers only what the switch
    // itself shows.
    window.boxes().clear();
    form.show();
    folderDialog(form);   // the folder dialog has been used
    form.mnuTimer->trigger();

    // The settings of the moment: one pass and the size estimate on.
    form.optOnePass->setValue(true);
    form.optTwoPass->setValue(false);
    form.mnuRecalc->setChecked(true);
    QAction* item = form.isVideoProgram() ? form.mnuAudio : form.mnuVideo;
    item->trigger();

    // The count is checked first because first() needs a non-empty list; a failed QCOMPARE leaves
    // the test here.
    QCOMPARE(window.starter().starts.size(), 1);
    QCOMPARE(window.starter().starts.first().program, companion);
    QCOMPARE(window.starter().starts.first().argument, QString());
    const QStringList lines = QString::fromUtf8(window.readFile(settingsFile)).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.size() >= 11, qPrintable(lines.join('|')));
    // Indexes count from 0, and each value follows its header: the ticked mnuRecalc is stored as 1
    // at index 4, the choice of one pass as 1 at index 7.
    QCOMPARE(lines.at(3), QStringLiteral("[recalc]"));
    QCOMPARE(lines.at(4), QStringLiteral("1"));
    QCOMPARE(lines.at(6), QStringLiteral("[pass]"));
    QCOMPARE(lines.at(7), QStringLiteral("1"));

    // This program has ended: no window, no clock, no file-system object, no folder dialog.
    QVERIFY(!form.isVisible());
    QVERIFY(!form.Timer2->isActive());
    QVERIFY(!form.objFSO);
    QVERIFY(!form.form9);
    QCOMPARE(window.boxes().texts(), QStringList());
    // The Mode marks never change.
    QCOMPARE(form.mnuVideo->isChecked(), form.isVideoProgram());
    QCOMPARE(form.mnuAudio->isChecked(), !form.isVideoProgram());
}

void CompanionTest::itemOfTheRunningProgramDoesNothing_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Video in Vidmora") << "Vidmora";
    QTest::newRow("Audio in Sonmora") << "Sonmora";
}

void CompanionTest::itemOfTheRunningProgramDoesNothing()
{
    QFETCH(QString, program);
    TestWindow window(byTitle(program));
    Form1& form = window.form();
    form.show();
    QAction* item = form.isVideoProgram() ? form.mnuVideo : form.mnuAudio;
    item->trigger();
    item->trigger();

    QVERIFY(item->isChecked());
    QVERIFY(!form.companionMenuItem()->isChecked());
    QVERIFY(window.starter().starts.isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(window.boxes().texts(), QStringList());
}

void CompanionTest::missingCompanionKeepsThisProgramOpen()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    form.show();
    // Set before the trigger, so the start fails with this text, which the box must repeat under
    // its own first line.
    window.starter().failWith = QStringLiteral("File not found: C:\\Program Files\\Vidmora\\Sonmora.exe");
    form.mnuAudio->trigger();

    QCOMPARE(window.boxes().texts(),
             QStringList{QStringLiteral("Sonmora.exe cannot be started.\r\n"
                                        "File not found: C:\\Program Files\\Vidmora\\Sonmora.exe")});
    // The comparison above has proved that there is exactly one box, so first() is valid.
    QCOMPARE(window.boxes().boxes().first().buttons, MsgButtons::OK);
    QCOMPARE(window.boxes().boxes().first().title, QStringLiteral("Vidmora"));
    QVERIFY(form.isVisible());
    QVERIFY(form.mnuAudio->isEnabled());
    QVERIFY(!form.mnuAudio->isChecked());
    // Unlike a successful switch, the failed one must leave no settings behind.
    QVERIFY(window.readFile(vidmoraSettings).isNull());
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file,
// not a header.
QTEST_MAIN(CompanionTest)
#include "tst_companion.moc"
