// The load and unload steps of the real window over a prefix with the real engine.
#include "helpers/ReadOnlyFolder.h"
#include "StartupPaths.h"

#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "folderpicker/Form9.h"
#include "platform/host/ProgramStarter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// Registering the type lets QVariant carry a MsgAnswer, which addColumn<MsgAnswer> and QFETCH need
// for the answer columns below.
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Expected when the load step finds no profile to select again: the settings file is absent, or
// the name in it matches no entry exactly.
const QString profileMessage = QStringLiteral(
    "Click Settings / Profile Setup\r\n"
    "to copy Pocket PC profiles to Windows Media Encoder directory.\r\n"
    "Then select a profile from the list.");

const QString downloadQuestion = QStringLiteral("Download Windows Media Encoder 9 Series?");
// The path starts at the colon, so a test can put the drive letter in front: "C" gives C:\Program
// Files and so on, while an empty letter leaves the path naming no drive at all.
const QString engineFileOfUnknownDrive =
    QStringLiteral(":\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll");

// The first box shown when the engine file is not found at the expected path. It asks a Yes/No
// question, and a single line break separates path and title.
QString presenceQuestion(const QString& path, const QString& title)
{
    return "File not found: \r\n" + path + "\r\n" + title
           + " only works with Windows Media Encoder 9 Series installed.\r\n\r\n"
             "Download Windows Media Encoder 9 Series?";
}

// Unlike the presence question, this text has a blank line between path and title and ends without
// a question, because the download question follows in a box of its own.
QString downloadMissing(const QString& path, const QString& title)
{
    return "File not found: \r\n" + path + "\r\n\r\n" + title
           + " only works with Windows Media Encoder 9 Series installed.";
}

// The engine's own profiles come first in its collection, then the folder's by name.
const QStringList builtinProfiles = {
    "Video for broadband (640 x 480, 1128 Kbps)",
    "Video for portable devices (320 x 240, 350 Kbps)",
    "Audio CD quality (128 Kbps)",
    "Audio FM radio quality (64 Kbps)",
};

// The loops run in alphabetical order, so the result matches the order the engine gives the
// folder's files: High CBR, High VBR, Low CBR, Low VBR, Medium CBR, Medium VBR. Tests rely on
// Medium VBR being last.
QStringList familyProfiles(const QString& family)
{
    QStringList names;
    for (const char* level : {"High", "Low", "Medium"})
        for (const char* mode : {"CBR", "VBR"})
            names << family + ' ' + level + ' ' + mode;
    return names;
}

// Copies the six shipped profiles of one program into the encoder's profiles folder.
void installFamily(TestWindow& window, const QString& family)
{
    for (const QString& name : familyProfiles(family)) {
        const QString file = name + ".prx";
        // QFile::copy does not overwrite, so a family can be installed only once per prefix. A
        // failing QVERIFY marks the test as failed but returns only from this helper, and the
        // calling test runs on.
        QVERIFY(QFile::copy(window.prefix().programFolder() + '/' + file,
                            window.prefix().profilesFolder() + '/' + file));
    }
}

QStringList comboEntries(const QComboBox* combo)
{
    QStringList entries;
    for (int index = 0; index < combo->count(); ++index)
        entries << combo->itemText(index);
    return entries;
}

// Gives the button sets in the order the boxes appeared, so one comparison checks both the kind
// and the sequence.
QList<MsgButtons> buttonsOf(const ScriptedMessageBoxes& boxes)
{
    QList<MsgButtons> buttons;
    for (const ScriptedMessageBoxes::Box& box : boxes.boxes())
        buttons << box.buttons;
    return buttons;
}

// True when no box was shown, so a test that expects boxes has to check their number or texts as
// well.
bool allTitled(const ScriptedMessageBoxes& boxes, const QString& title)
{
    for (const ScriptedMessageBoxes::Box& box : boxes.boxes()) {
        if (box.title != title)
            return false;
    }
    return true;
}

// Runs the unload step by way of a real close. The window is exposed first, and close() returns
// false if the window refuses the close event, which fails the test.
void closeWindow(Form1& form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.close());
}

} // namespace

// QtTest runs the private slots in order of declaration and calls a slot once for each row of the
// slot with the same name and the suffix _data. Each test function builds its own TestWindow, so
// no settings, boxes or profiles pass from one row to the next. Files and answers are prepared
// before Form_Load, since that call shows its boxes and reads the settings before it returns.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void windowsDirectoryTable_data();
    void windowsDirectoryTable();
    void startWithoutEncoder_data();
    void startWithoutEncoder();
    void presenceYesStartsTheLauncher();
    void unknownWindowsDirectory_data();
    void unknownWindowsDirectory();
    void startWithEncoder_data();
    void startWithEncoder();
    void reselection_data();
    void reselection();
    void firstRun_data();
    void firstRun();
    void firstRunSetupThatFailsEndsTheLoadStep();
    void unloadWritesTheSettings();
    void unwritableProgramFolderAtUnload();
};

void StartupTest::windowsDirectoryTable_data()
{
    QTest::addColumn<QString>("windowsDirectory");
    QTest::addColumn<QString>("systemDrive");

    QTest::newRow("C:\\Windows") << "C:\\Windows" << "C";
    QTest::newRow("C:\\WINDOWS") << "C:\\WINDOWS" << "C";
    QTest::newRow("D:\\Windows") << "D:\\Windows" << "D";
    QTest::newRow("D:\\WINDOWS") << "D:\\WINDOWS" << "D";
    QTest::newRow("C:\\WINNT") << "C:\\WINNT" << "C";
    QTest::newRow("D:\\WINNT") << "D:\\WINNT" << "D";
    // From here on the rows yield no drive: the directory is compared as a whole and by exact
    // case, so neither C:\windows nor C:\Windows with a trailing backslash counts as C:\Windows.
    QTest::newRow("letter case of a row: c:\\windows") << "c:\\windows" << "";
    QTest::newRow("letter case of a row: C:\\windows") << "C:\\windows" << "";
    QTest::newRow("another drive: E:\\WINDOWS") << "E:\\WINDOWS" << "";
    QTest::newRow("trailing backslash") << "C:\\Windows\\" << "";
    QTest::newRow("another folder") << "C:\\ReactOS" << "";
}

void StartupTest::windowsDirectoryTable()
{
    QFETCH(QString, windowsDirectory);
    QFETCH(QString, systemDrive);

    // Without the engine the presence test names the path it built from the drive.
    TestWindow window(vidmoraConstants());
    window.prefix().removeEngine();
    window.services().windowsDirectoryOverride = windowsDirectory;
    // A default answer serves however many questions follow; this test examines only the first
    // box.
    window.boxes().setDefaultAnswer(MsgAnswer::No);
    window.form().Form_Load();

    // For D:\WINNT the letter is D and the box names D:\Program Files; for E:\WINDOWS the letter
    // stays empty and the path in the box begins with the colon.
    QCOMPARE(window.form().Module1.strSystemDrive, systemDrive);
    QVERIFY(!window.boxes().boxes().isEmpty());
    QCOMPARE(window.boxes().boxes().first().text,
             presenceQuestion(systemDrive + engineFileOfUnknownDrive, "Vidmora"));
}

void StartupTest::startWithoutEncoder_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Vidmora") << "Vidmora";
    QTest::newRow("Sonmora") << "Sonmora";
}

void StartupTest::startWithoutEncoder()
{
    QFETCH(QString, program);

    TestWindow window(byTitle(program));
    window.prefix().removeEngine();
    // A settings file asking for one-pass, which the failed load step never reads.
    const Deliverable& constants = byTitle(program);
    // The last three arguments are the recalc, pass and FirstRun values. Pass is "1" here because
    // the window starts out with two-pass selected, so a file that was read would show.
    window.writeFile(programFolder + constants.SettingsFileName,
                     settingsFileBytes(constants.ProfileSectionKey, "Anything", "1", "1", "0"));
    // Two answers are enough for four boxes, since the two OK boxes in between take none from the
    // queue.
    window.boxes().queueAnswer(MsgAnswer::No);   // presence question
    window.boxes().queueAnswer(MsgAnswer::No);   // the download action's question
    Form1& form = window.form();
    form.Form_Load();

    const QStringList texts = window.boxes().texts();
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts[0], presenceQuestion(engineFile, program));
    // The binding's own description of the failure, naming the engine file.
    QVERIFY2(texts[1].contains(engineFile), qPrintable(texts[1]));
    QCOMPARE(texts[2], downloadMissing(engineFile, program));
    QCOMPARE(texts[3], downloadQuestion);
    // The sequence is the presence question, the binding's error, the download notice and the
    // download question.
    QCOMPARE(buttonsOf(window.boxes()),
             (QList<MsgButtons>{MsgButtons::YesNo, MsgButtons::OK, MsgButtons::OK, MsgButtons::YesNo}));
    QVERIFY(allTitled(window.boxes(), program));
    QVERIFY(window.starter().starts.isEmpty());

    // The steps before the failure took effect, the ones after it did not.
    QCOMPARE(form.File1->Pattern(), constants.InputPattern);
    QVERIFY(form.objFSO);
    QCOMPARE(form.cmdStart->BackColor(), Colours::RunButton);
    QCOMPARE(form.cmdInput->BackColor(), Colours::FolderButton);
    QCOMPARE(form.Module1.strSystemDrive, QString("C"));
    QVERIFY(!form.Encoder);
    QCOMPARE(form.Combo1->count(), 0);
    QVERIFY(form.strProfileName.isEmpty());
    // Two-pass is still selected although the file says one-pass, which proves that the load step
    // ended before reading the settings.
    QVERIFY(form.optTwoPass->Value());

    // The window can still be shown and closed.
    closeWindow(form);
    // The count is unchanged, so unloading a window that never got an encoder reports nothing
    // further.
    QCOMPARE(window.boxes().boxes().size(), 4);
}

// Answering Yes to the presence question starts the browser but does not end the load step. The
// later download question is answered No, so exactly one start is recorded.
void StartupTest::presenceYesStartsTheLauncher()
{
    TestWindow window(vidmoraConstants());
    window.prefix().removeEngine();
    window.boxes().queueAnswer(MsgAnswer::Yes);
    window.boxes().queueAnswer(MsgAnswer::No);
    window.form().Form_Load();

    QCOMPARE(window.starter().starts.size(), 1);
    QCOMPARE(window.starter().starts.first().program, browserProgram);
    QCOMPARE(window.starter().starts.first().argument, downloadAddress);
    // Start-up went on to the binding, which failed without the engine.
    QCOMPARE(window.boxes().boxes().size(), 4);
    QCOMPARE(window.boxes().texts().last(), downloadQuestion);
}

void StartupTest::unknownWindowsDirectory_data()
{
    QTest::addColumn<QString>("windowsDirectory");
    QTest::addColumn<MsgAnswer>("answer");

    QTest::newRow("c:\\windows, No") << "c:\\windows" << MsgAnswer::No;
    QTest::newRow("c:\\windows, Yes") << "c:\\windows" << MsgAnswer::Yes;
    QTest::newRow("E:\\WINDOWS, No") << "E:\\WINDOWS" << MsgAnswer::No;
    QTest::newRow("E:\\WINDOWS, Yes") << "E:\\WINDOWS" << MsgAnswer::Yes;
}

void StartupTest::unknownWindowsDirectory()
{
    QFETCH(QString, windowsDirectory);
    QFETCH(MsgAnswer, answer);

    // The engine is installed, yet the presence test looks for it on no drive.
    TestWindow window(vidmoraConstants());
    // The host starter takes the place of the recording one, which would accept any path. Here the
    // launch has to fail for real, because the browser path lacks a drive letter too.
    HostProgramStarter hostStarter(window.drives());
    window.services().starter = &hostStarter;
    window.services().windowsDirectoryOverride = windowsDirectory;
    window.boxes().queueAnswer(answer);
    // Only the Yes rows come to a second question, the one about the download.
    window.boxes().queueAnswer(MsgAnswer::No);
    Form1& form = window.form();
    form.Form_Load();

    const QStringList texts = window.boxes().texts();
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.first(), presenceQuestion(engineFileOfUnknownDrive, "Vidmora"));
    if (answer == MsgAnswer::No) {
        // Start-up goes on and binds to the encoder; no settings file, so the profile message.
        QCOMPARE(texts, (QStringList{texts.first(), profileMessage}));
        QVERIFY(form.Encoder);
        // The extra entry is the reload item at the end of the list, so four built-in profiles
        // make five entries.
        QCOMPARE(form.Combo1->count(), builtinProfiles.size() + 1);
        return;
    }
    // The launcher path names no file: the load step ends before the binding.
    QCOMPARE(texts, (QStringList{texts.first(),
                                 "File not found: :\\Program Files\\Internet Explorer\\IEXPLORE.EXE",
                                 downloadMissing(engineFileOfUnknownDrive, "Vidmora"), downloadQuestion}));
    // A failed launch is treated like a failed binding: it leads to the same download notice and
    // question, and the encoder is never created.
    QVERIFY(!form.Encoder);
    QCOMPARE(form.Combo1->count(), 0);
}

void StartupTest::startWithEncoder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("family");
    QTest::newRow("Vidmora") << "Vidmora" << "Rizuru ROR";
    QTest::newRow("Sonmora") << "Sonmora" << "Rizoze VOZ";
}

void StartupTest::startWithEncoder()
{
    QFETCH(QString, program);
    QFETCH(QString, family);

    const Deliverable& constants = byTitle(program);
    TestWindow window(constants);
    installFamily(window, family);
    // Recalc "1", pass "2" and FirstRun "0": the last value keeps the profile setup from asking,
    // so the load can pass without any box.
    window.writeFile(programFolder + constants.SettingsFileName,
                     settingsFileBytes(constants.ProfileSectionKey, family + " Medium CBR", "1", "2", "0"));
    Form1& form = window.form();
    // The timer is started by hand so that finding it inactive afterwards proves the load step
    // stopped it.
    form.Timer1->start();
    form.Form_Load();

    QCOMPARE(window.boxes().texts(), QStringList());
    // Four built-in profiles, six of the family and the reload item make eleven entries, in
    // exactly this order.
    QCOMPARE(comboEntries(form.Combo1),
             builtinProfiles + familyProfiles(family) + QStringList{"<reload profile collection>"});
    QCOMPARE(form.Combo1->currentText(), family + " Medium CBR");
    QVERIFY(form.objProfile);
    QCOMPARE(form.objProfile->Name(), family + " Medium CBR");
    QVERIFY(form.objSourceGroups && form.objSourceGroup && form.objAudioSource && form.objProfiles);
    // The video source must exist for a video program and must be absent otherwise, so one
    // comparison covers both rows. The pointer is converted because QCOMPARE wants the same type
    // on both sides.
    QCOMPARE(bool(form.objVideoSource), form.isVideoProgram());
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(form.Module1.strSystemDrive, QString("C"));
    QCOMPARE(int(form.intAudioPrePass), 1);
    // This comes from the recalc value "1" in the settings file.
    QVERIFY(form.mnuRecalc->isChecked());
    for (PictureButton* button : {form.cmdReset, form.cmdStart, form.cmdStop})
        QCOMPARE(button->BackColor(), Colours::RunButton);
    for (PictureButton* button : {form.cmdInput, form.cmdOutput})
        QCOMPARE(button->BackColor(), Colours::FolderButton);
    QCOMPARE(form.File1->Pattern(), constants.InputPattern);

    // The encoder's state events reach the window.
    emit form.Encoder->OnStateChange(wm::WMENC_ENCODER_RUNNING);
    // The title is read straight after the signal with no turn of the event loop between, so the
    // window has to handle the event within the emit.
    QCOMPARE(form.windowTitle(), program + " - running");
}

void StartupTest::reselection_data()
{
    QTest::addColumn<QString>("savedName");       // null: no settings file
    QTest::addColumn<QString>("comboText");
    QTest::addColumn<QString>("profileName");     // objProfile afterwards, and line 2 at unload
    QTest::addColumn<bool>("message");

    // The last profile in the collection. A search without a match walks the whole list and leaves
    // objProfile on this one, while the combo box stays empty.
    const QString last = "Rizuru ROR Medium VBR";
    QTest::newRow("exact name") << "Rizuru ROR Low VBR" << "Rizuru ROR Low VBR" << "Rizuru ROR Low VBR" << false;
    QTest::newRow("a built-in profile") << builtinProfiles[1] << builtinProfiles[1] << builtinProfiles[1] << false;
    QTest::newRow("letter case differs") << "rizuru ror low vbr" << "" << last << true;
    QTest::newRow("trailing blank") << "Rizuru ROR Low VBR " << "" << last << true;
    QTest::newRow("empty name") << "" << "" << last << true;
    // A null string is kept apart from an empty one: null writes no settings file, whereas ""
    // writes a file with an empty name line.
    QTest::newRow("no settings file") << QString() << "" << last << true;
}

void StartupTest::reselection()
{
    QFETCH(QString, savedName);
    QFETCH(QString, comboText);
    QFETCH(QString, profileName);
    QFETCH(bool, message);

    TestWindow window(vidmoraConstants());
    installFamily(window, "Rizuru ROR");
    if (!savedName.isNull())
        window.writeFile(vidmoraSettings, settingsFileBytes("[profile]", savedName, "0", "2", "0"));
    Form1& form = window.form();
    form.Form_Load();

    QCOMPARE(form.Combo1->currentText(), comboText);
    QVERIFY(form.objProfile);
    QCOMPARE(form.objProfile->Name(), profileName);
    QCOMPARE(window.boxes().texts(), message ? QStringList{profileMessage} : QStringList());
    QVERIFY(allTitled(window.boxes(), "Vidmora"));

    // Closing saves the profile last taken from the collection.
    closeWindow(form);
    // After a failed match the file therefore changes: "rizuru ror low vbr" is replaced by "Rizuru
    // ROR Medium VBR", although the combo box shows no selection. In the row without a file, the
    // same values "0", "2", "0" come from the window's defaults.
    QCOMPARE(window.readFile(vidmoraSettings), settingsFileBytes("[profile]", profileName, "0", "2", "0"));
}

void StartupTest::firstRun_data()
{
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("firstRunAtExit");

    const QString question =
        "Rizuru ROR Profiles are not installed completely.\r\nCopy files to Windows Media Encoder directory?";
    const QString report =
        "Files copied. Select profile from\r\nProfile-list or restart Vidmora\r\nfor changes to take effect.";
    QTest::newRow("accepted") << builtinProfiles[0] << MsgAnswer::Yes << QStringList{question, report} << "0";
    // Declining leaves the flag at 1, so the settings still mark the next start as a first run.
    QTest::newRow("declined") << builtinProfiles[0] << MsgAnswer::No << QStringList{question} << "1";
    // The two checks are independent: an unmatched profile name is reported first, and the setup
    // question still follows.
    QTest::newRow("profile message first") << "" << MsgAnswer::Yes
                                           << QStringList{profileMessage, question, report} << "0";
}

void StartupTest::firstRun()
{
    QFETCH(QString, savedName);
    QFETCH(MsgAnswer, answer);
    QFETCH(QStringList, texts);
    QFETCH(QString, firstRunAtExit);

    // The profiles folder holds the built-in profiles only until the setup has copied.
    TestWindow window(vidmoraConstants());
    // FirstRun "1" makes the load step look for the program's profiles; installFamily is left out
    // so that it finds them missing.
    window.writeFile(vidmoraSettings, settingsFileBytes("[profile]", savedName, "0", "2", "1"));
    window.boxes().queueAnswer(answer);
    Form1& form = window.form();
    form.Form_Load();

    QCOMPARE(window.boxes().texts(), texts);
    QCOMPARE(form.blnFirstRun, firstRunAtExit == "1");
    const QStringList copied = QDir(window.prefix().profilesFolder()).entryList({"*.prx"}, QDir::Files);
    // The built-in profiles are not .prx files in this folder, so the count covers the copied
    // family alone: six after Yes, none after No.
    QCOMPARE(copied.size(), answer == MsgAnswer::Yes ? 6 : 0);

    closeWindow(form);
    // The copied profiles are not in the list until it is reloaded, so the name saved is
    // the one re-selected, or the last of the list read at start-up.
    const QString profileAtExit = savedName.isEmpty() ? builtinProfiles.last() : savedName;
    // With an empty saved name the file ends up with "Audio FM radio quality (64 Kbps)", the last
    // built-in profile, and not with one of the six just copied.
    QCOMPARE(window.readFile(vidmoraSettings), settingsFileBytes("[profile]", profileAtExit, "0", "2", firstRunAtExit));
}

void StartupTest::firstRunSetupThatFailsEndsTheLoadStep()
{
    TestWindow window(vidmoraConstants());
    // One missing source file is enough to make the copy fail after the user has agreed to it.
    QVERIFY(QFile::remove(window.prefix().programFolder() + "/Rizuru ROR Medium CBR.prx"));
    window.writeFile(vidmoraSettings, settingsFileBytes("[profile]", builtinProfiles[0], "0", "2", "1"));
    window.boxes().queueAnswer(MsgAnswer::Yes);   // copy the profiles
    window.boxes().queueAnswer(MsgAnswer::No);    // the download action's question
    window.form().Form_Load();

    const QStringList texts = window.boxes().texts();
    QCOMPARE(texts.size(), 3);
    // The message shows the Windows form of the path, with a backslash, while the file was removed
    // above through its host path.
    QVERIFY2(texts[1].contains(programFolder + "\\Rizuru ROR Medium CBR.prx"), qPrintable(texts[1]));
    QCOMPARE(window.boxes().boxes()[1].buttons, MsgButtons::OK);
    QCOMPARE(texts[2], downloadQuestion);
    // The flag stays set because the setup did not complete.
    QVERIFY(window.form().blnFirstRun);
}

void StartupTest::unloadWritesTheSettings()
{
    TestWindow window(vidmoraConstants());
    installFamily(window, "Rizuru ROR");
    window.writeFile(vidmoraSettings, settingsFileBytes("[profile]", "Rizuru ROR High CBR", "0", "2", "0"));
    Form1& form = window.form();
    form.Form_Load();
    // Both controls now differ from the file that was loaded (recalc 0, pass 2), so the saved
    // values can only come from the window's state at closing.
    form.optOnePass->setValue(true);
    form.mnuRecalc->setChecked(true);
    // QPointer turns null when the dialog is destroyed, which lets the test see the deletion
    // without touching freed memory.
    const QPointer<Form9> dialog = new Form9(form);
    form.form9 = dialog.data();

    closeWindow(form);

    // The bytes are spelled out instead of built by settingsFileBytes, so the layout, blank lines
    // and CRLF endings are checked independently of that helper.
    QCOMPARE(window.readFile(vidmoraSettings),
             QByteArray("[profile]\r\nRizuru ROR High CBR\r\n\r\n[recalc]\r\n1\r\n\r\n[pass]\r\n1\r\n\r\n"
                        "[FirstRun]\r\n0\r\n"));
    QVERIFY(window.boxes().boxes().isEmpty());
    QVERIFY(!form.objFSO);
    QVERIFY(dialog.isNull());
    QVERIFY(!form.form9);
    QVERIFY(form.cmdStart->isEnabled());
}

void StartupTest::unwritableProgramFolderAtUnload()
{
    TestWindow window(vidmoraConstants());
    installFamily(window, "Rizuru ROR");
    const QByteArray old = settingsFileBytes("[profile]", "Rizuru ROR High CBR", "0", "2", "0");
    window.writeFile(vidmoraSettings, old);
    Form1& form = window.form();
    form.Form_Load();
    // This makes the content to be saved differ from the old file; otherwise an unchanged file
    // would prove nothing.
    form.optOnePass->setValue(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    {
        // The braces limit the read-only state to the close itself. closeWindow is not used,
        // because the window has to be shown before the folder is locked.
        const ReadOnlyFolder readOnly(window.prefix().root(), window.hostFile(programFolder));
        // A failed save must not keep the window open.
        QVERIFY(form.close());
    }

    QCOMPARE(window.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box& box = window.boxes().boxes().first();
    QCOMPARE(box.buttons, MsgButtons::OK);
    QCOMPARE(box.title, QString("Vidmora"));
    QVERIFY2(box.text.startsWith("The settings could not be saved.\r\n"), qPrintable(box.text));
    QVERIFY2(box.text.contains(vidmoraSettings), qPrintable(box.text));
    QCOMPARE(window.readFile(vidmoraSettings), old);
    // No temporary or partly written file may stay behind next to the settings.
    QCOMPARE(window.filesBesideProfiles(programFolder), QStringList{"profile.txt"});
    // The rest of the unload step ran.
    QVERIFY(!form.objFSO);
    QVERIFY(!form.isVisible());
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
