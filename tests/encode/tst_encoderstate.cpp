// The encoder's state in the caption, Stop and Reset, on the window bound to the engine.
#include "RunWindow.h"

#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "helpers/Programs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using moratest::Fixture;

// Drives the main window through state events, Stop and Reset, and compares its caption, labels,
// buttons and fields afterwards. State codes go straight to the window's handler, while Stop and
// Reset are mouse clicks on the buttons. The controls are first put into a state that the action
// has to change or has to leave alone, so that both outcomes can be seen. The reset test also
// encodes before and after the click, because only a further run shows that the rebuilt source
// group works.
class EncoderStateTest : public QObject {
    Q_OBJECT

private slots:
    void stateChanges_data();
    void stateChanges();
    void stopWhileIdleGivesTheControlsBack();
    void resetRebuildsTheSourceGroup_data();
    void resetRebuildsTheSourceGroup();
    void resetKeepsTheTrimBoxes();
};

void EncoderStateTest::stateChanges_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("starting") << "Vidmora" << 1 << "Vidmora - starting" << false;
    QTest::newRow("running") << "Vidmora" << 2 << "Vidmora - running" << false;
    QTest::newRow("stopping") << "Vidmora" << 4 << "Vidmora - stopping" << false;
    // Of these codes only 5 sets blnStopped; 4 changes the caption but leaves the flag false.
    QTest::newRow("stopped") << "Vidmora" << 5 << "Vidmora - stopped" << true;
    // Codes 3, 6 and 0 expect the caption that stateChanges() puts in beforehand, point included,
    // so a rewrite shows up even if it only drops the point.
    QTest::newRow("paused is ignored") << "Vidmora" << 3 << "Vidmora - running ." << false;
    QTest::newRow("6 is ignored") << "Vidmora" << 6 << "Vidmora - running ." << false;
    QTest::newRow("0 is ignored") << "Vidmora" << 0 << "Vidmora - running ." << false;
    QTest::newRow("Sonmora stopped") << "Sonmora" << 5 << "Sonmora - stopped" << true;
    QTest::newRow("Sonmora running") << "Sonmora" << 2 << "Sonmora - running" << false;
}

void EncoderStateTest::stateChanges()
{
    QFETCH(QString, program);
    QFETCH(int, state);

    TestWindow window(byTitle(program));
    Form1& form = window.form();
    // A state event overwrites whatever stage the animation has reached.
    form.setWindowTitle(program + QStringLiteral(" - running ."));
    // The handler is called directly, so no encoding is needed to reach a state. State 2 turns
    // "Vidmora - running ." into "Vidmora - running", dropping the point.
    form.Encoder_OnStateChange(state);
    QTEST(form.windowTitle(), "caption");
    QTEST(form.blnStopped, "stopped");
}

void EncoderStateTest::stopWhileIdleGivesTheControlsBack()
{
    RunWindow run(vidmoraConstants());
    Form1& form = run.form();
    // The button, combo and list pointers have different types, so the element type of the list
    // has to be spelled out.
    for (QWidget* control : std::initializer_list<QWidget*>{form.cmdStart, form.cmdReset, form.cmdInput,
                                                            form.cmdOutput, form.Combo1, form.File1})
        control->setEnabled(false);
    form.cmdInput->setBackColor(Colours::RunButton);
    form.cmdOutput->setBackColor(Colours::RunButton);
    form.mnuAudio->setEnabled(false);
    form.mnuTimer->setEnabled(false);
    form.Timer1->start();
    for (QLabel* label : {form.Label15, form.Label16, form.Label17, form.Label1, form.Label5})
        label->setText(QStringLiteral("figure"));
    form.setWindowTitle(QStringLiteral("Vidmora - stopped"));

    // The engine refuses Stop when it is not encoding; the controls come back all the same.
    QTest::mouseClick(form.cmdStop, Qt::LeftButton);

    for (QWidget* control : std::initializer_list<QWidget*>{form.cmdStart, form.cmdReset, form.cmdInput,
                                                            form.cmdOutput, form.Combo1, form.File1})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QCOMPARE(form.cmdInput->BackColor(), Colours::FolderButton);
    QCOMPARE(form.cmdOutput->BackColor(), Colours::FolderButton);
    QVERIFY(form.mnuAudio->isEnabled());
    QVERIFY(form.mnuTimer->isEnabled());
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(form.Label15->text(), QString());
    QCOMPARE(form.Label16->text(), QString());
    QCOMPARE(form.Label17->text(), QString());
    // What Stop leaves alone.
    QCOMPARE(form.Label1->text(), QStringLiteral("figure"));
    QCOMPARE(form.Label5->text(), QStringLiteral("figure"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Vidmora - stopped"));
    QCOMPARE(run.boxes().texts(), QStringList());
}

// The third row differs from the first only in that the saved profile's name is missing from the
// collection, which decides between the two sets of checks at the end of the test.
void EncoderStateTest::resetRebuildsTheSourceGroup_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("savedProfileFound");
    QTest::newRow("Vidmora") << "Vidmora" << true;
    QTest::newRow("Sonmora") << "Sonmora" << true;
    QTest::newRow("Vidmora, saved profile not in the collection") << "Vidmora" << false;
}

void EncoderStateTest::resetRebuildsTheSourceGroup()
{
    QFETCH(QString, program);
    QFETCH(bool, savedProfileFound);

    RunWindow run(byTitle(program));
    Form1& form = run.form();
    const bool video = form.isVideoProgram();
    const QString source = video ? QStringLiteral("a.avi") : QStringLiteral("a.wav");
    run.addSource(video ? Fixture::Avi : Fixture::Wav, source);
    run.select({source});
    run.clickStart();
    QCOMPARE(run.boxes().texts(), QStringList());
    // Label6 must hold text here, or the later check that Reset empties it would prove nothing.
    QVERIFY(!form.Label6->text().isEmpty());

    // A profile picked since start-up does not survive a reset; the saved one does.
    form.Combo1->setEditText(QStringLiteral("picked since"));
    if (!savedProfileFound)
        form.strProfileName = QStringLiteral("Gone Profile");
    // One mark is emptied and the other set to 7. Both must come back as 0, so neither leaving the
    // value nor merely emptying it would pass.
    form.varMarkIn.reset();
    form.varMarkOut = 7;
    form.Text3->setPlainText(QStringLiteral("a.avi"));
    form.Text4->setPlainText(QStringLiteral("C:\\In"));
    form.Label7->setText(QStringLiteral("File: a.wmv"));
    form.Label13->setText(QStringLiteral("start: 14-12, 09:05:00"));
    form.Line1->show();
    // Kept to tell the audio source built by Reset from the one used in the first run.
    const auto oldAudioSource = form.objAudioSource;
    QTest::mouseClick(form.cmdReset, Qt::LeftButton);

    QCOMPARE(run.boxes().texts(), QStringList());
    QCOMPARE(form.windowTitle(), form.deliverable().ProductTitle);
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label5, form.Label6, form.Label7, form.Label13,
                          form.Label15, form.Label16, form.Label17})
        QCOMPARE(label->text(), QString());
    // Label5 is emptied but stays shown, while Label6 is emptied and hidden. isHidden() reads the
    // widget's own flag, so the result does not depend on whether the window is on screen.
    QVERIFY(!form.Label5->isHidden());
    QVERIFY(form.Label6->isHidden());
    QVERIFY(form.Line1->isHidden());
    QCOMPARE(form.Text3->toPlainText(), QString());
    QCOMPARE(form.Text4->toPlainText(), QString());
    // Reset moves both lists to this folder, for Sonmora as well, which is why they are pointed at
    // the test folders again before the next selection.
    QCOMPARE(form.File1->Path(), QStringLiteral("C:\\Program Files\\Vidmora"));
    QCOMPARE(form.File2->Path(), QStringLiteral("C:\\Program Files\\Vidmora"));
    QCOMPARE(form.varMarkIn, OptionalInt16(0));
    QCOMPARE(form.varMarkOut, OptionalInt16(0));
    QVERIFY(form.objAudioSource && form.objAudioSource != oldAudioSource);
    QCOMPARE(bool(form.objVideoSource), video);

    // The new "SG_1" encodes the next run with the saved profile, or refuses to without one.
    run.pointListsAtFolders();
    run.select({source});
    // The first run's output has to go, or the check that the file exists would pass without a
    // second encoding, and the empty-folder check could not pass at all.
    QFile::remove(run.outputFile(video ? QStringLiteral("a.wmv") : QStringLiteral("a.wma")));
    run.clickStart();
    if (savedProfileFound) {
        QCOMPARE(form.Combo1->currentText(), run.profileName());
        QCOMPARE(form.objProfile->Name(), run.profileName());
        QCOMPARE(run.boxes().texts(), QStringList());
        QVERIFY(QFile::exists(run.outputFile(video ? QStringLiteral("a.wmv") : QStringLiteral("a.wma"))));
    } else {
        // Without a match the combo keeps the typed text, and objProfile is left on the last
        // profile of the collection rather than on none.
        QCOMPARE(form.Combo1->currentText(), QStringLiteral("picked since"));
        QCOMPARE(form.objProfile->Name(), form.objProfiles->Item(form.objProfiles->Count() - 1)->Name());
        QCOMPARE(run.boxes().texts().size(), 1);
        QVERIFY2(run.boxes().texts().first().contains(QStringLiteral("No profile")), qPrintable(run.boxes().texts().first()));
        // Hidden files count as well, so a leftover partial file would be caught.
        QCOMPARE(QDir(run.outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

void EncoderStateTest::resetKeepsTheTrimBoxes()
{
    RunWindow run(vidmoraConstants());
    Form1& form = run.form();
    form.chkTrim->setChecked(true);
    form.txtMarkin->setText(QStringLiteral("5"));
    form.txtMarkout->setText(QStringLiteral("6"));
    QTest::mouseClick(form.cmdReset, Qt::LeftButton);
    QVERIFY(form.chkTrim->isChecked());
    QCOMPARE(form.txtMarkin->text(), QStringLiteral("5"));
    QCOMPARE(form.txtMarkout->text(), QStringLiteral("6"));
    // The boxes still read 5 and 6 while the marks are 0, so after a reset the two need not agree.
    QCOMPARE(form.varMarkIn, OptionalInt16(0));
    QCOMPARE(form.varMarkOut, OptionalInt16(0));
}

QTEST_MAIN(EncoderStateTest)
#include "tst_encoderstate.moc"
