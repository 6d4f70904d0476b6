// The profile setup: the presence notices, the question, the copy in each program's
// order, the report, the first-run mark, and failing copies; the profile editor start.
#include "ProfilesWindow.h"

#include "platform/PlatformError.h"
#include "helpers/TestFiles.h"
#include "helpers/Programs.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Puts the given bytes at a host path, replacing whatever the file held. A failed open marks the
// running test as failed and returns from this helper only, not from its caller.
void writeContent(const QString& hostPath, const QByteArray& content)
{
    QFile file(hostPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Stands in for a profile already in place. It differs from the shipped files, so a test can tell
// a file left alone from one copied over.
const QByteArray oldContent = "an older profile file";

} // namespace

// Every test builds its own window, so no folder, box or first-run mark carries over from one to
// the next. The profile setup tests arrange the files on disk, queue the answer to the question,
// trigger the menu entry and then read the recorded boxes and the folder. The slots ending in
// _data supply the rows for the test of the same name.
class ProfileSetupTest : public QObject {
    Q_OBJECT

private slots:
    void noticeTellsWhatIsPresent_data();
    void noticeTellsWhatIsPresent();
    void noCopiesNothingAndKeepsTheFirstRunMark_data();
    void noCopiesNothingAndKeepsTheFirstRunMark();
    void yesCopiesAllSixAndReports_data();
    void yesCopiesAllSixAndReports();
    void failingCopyFromTheMenuIsReportedAndCopiesBeforeItStay_data();
    void failingCopyFromTheMenuIsReportedAndCopiesBeforeItStay();
    void withoutAProfilesFolderTheFailureReachesTheCaller();
    void unknownSystemDriveFindsNothingAndCannotCopy();
    void profileEditorIsStartedFromTheEncoderFolder();
    void failingEditorStartIsIgnored();
};

// Five of six is the edge that matters: one missing file gives the same notice as none at all, and
// only the full set changes it. The texts are compared letter for letter, spelling included.
void ProfileSetupTest::noticeTellsWhatIsPresent_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("present");
    QTest::addColumn<QString>("notice");

    const QString vid = QStringLiteral("Rizuru ROR Profiles are ");
    const QString son = QStringLiteral("Rizoze VOZ Profiles are ");
    QTest::newRow("Vidmora, none") << "Vidmora" << 0 << vid + "not installed completely.";
    QTest::newRow("Vidmora, five") << "Vidmora" << 5 << vid + "not installed completely.";
    QTest::newRow("Vidmora, six") << "Vidmora" << 6 << vid + "allready installed.";
    QTest::newRow("Sonmora, none") << "Sonmora" << 0 << son + "not installed completely.";
    QTest::newRow("Sonmora, five") << "Sonmora" << 5 << son + "not installed completely.";
    QTest::newRow("Sonmora, six") << "Sonmora" << 6 << son + "allready installed.";
}

void ProfileSetupTest::noticeTellsWhatIsPresent()
{
    QFETCH(QString, program);
    QFETCH(int, present);
    QFETCH(QString, notice);

    ProfilesWindow window(byTitle(program), ProfilesWindow::Start::Bare);
    const QStringList shipped = byTitle(program).shippedProfileFiles();
    // Only presence counts: the placed files are not even profiles.
    for (int i = 0; i < present; ++i)
        writeContent(window.prefix().profilesFolder() + QLatin1Char('/') + shipped[i], oldContent);
    // The answer has to be queued before the trigger, because the question is asked while
    // trigger() is still running.
    window.boxes().queueAnswer(MsgAnswer::No);

    window.form().mnuProfileSetup->trigger();

    // After No there is the question and nothing more, neither a report nor a failure.
    QCOMPARE(window.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box question = window.boxes().boxes().first();
    QCOMPARE(question.title, program);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    // The notice and the question share one box, and the question follows even when all six files
    // are present.
    QCOMPARE(question.text, notice + QStringLiteral("\r\nCopy files to Windows Media Encoder directory?"));
}

void ProfileSetupTest::noCopiesNothingAndKeepsTheFirstRunMark_data()
{
    QTest::addColumn<int>("present");
    QTest::newRow("none present") << 0;
    // With five present, a copy made despite the No would show twice: as a sixth file and as
    // changed content in the first five.
    QTest::newRow("five present") << 5;
}

void ProfileSetupTest::noCopiesNothingAndKeepsTheFirstRunMark()
{
    QFETCH(int, present);
    ProfilesWindow window(vidmoraConstants(), ProfilesWindow::Start::Bare);
    const QStringList shipped = vidmoraConstants().shippedProfileFiles();
    const QDir profiles(window.prefix().profilesFolder());
    for (int i = 0; i < present; ++i)
        writeContent(profiles.filePath(shipped[i]), oldContent);
    // Set by hand so that a wrongly cleared mark would show; the check after the trigger expects
    // it still true.
    window.form().blnFirstRun = true;
    window.boxes().queueAnswer(MsgAnswer::No);

    window.form().mnuProfileSetup->trigger();

    QCOMPARE(window.boxes().boxes().size(), 1);
    QVERIFY(window.form().blnFirstRun);
    // The count proves that nothing was added, the loop below that nothing was overwritten.
    QCOMPARE(profiles.entryList(QDir::Files).size(), present);
    for (int i = 0; i < present; ++i)
        QCOMPARE(contentOf(profiles.filePath(shipped[i])), oldContent);
}

void ProfileSetupTest::yesCopiesAllSixAndReports_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("present");
    QTest::newRow("Vidmora, none present") << "Vidmora" << 0;
    QTest::newRow("Vidmora, five present") << "Vidmora" << 5;
    // A full set does not stop the copy: after Yes all six are written again.
    QTest::newRow("Vidmora, all present") << "Vidmora" << 6;
    QTest::newRow("Sonmora, none present") << "Sonmora" << 0;
}

void ProfileSetupTest::yesCopiesAllSixAndReports()
{
    QFETCH(QString, program);
    QFETCH(int, present);
    ProfilesWindow window(byTitle(program), ProfilesWindow::Start::Bare);
    const QStringList shipped = byTitle(program).shippedProfileFiles();
    const QDir profiles(window.prefix().profilesFolder());
    const QDir programFolder(window.prefix().programFolder());
    // The first files of the shipped list get the old content, so the comparison with the program
    // folder fails if the copy skips files that exist.
    for (int i = 0; i < present; ++i)
        writeContent(profiles.filePath(shipped[i]), oldContent);
    window.form().blnFirstRun = true;
    window.boxes().queueAnswer(MsgAnswer::Yes);

    window.form().mnuProfileSetup->trigger();

    // The present ones are replaced; the other program's files stay where they are.
    QCOMPARE(profiles.entryList(QDir::Files).size(), 6);
    for (const QString& file : shipped) {
        const QByteArray copied = contentOf(profiles.filePath(file));
        // Two empty contents would compare equal, so emptiness is ruled out before the comparison.
        QVERIFY2(!copied.isEmpty(), qPrintable(file));
        QCOMPARE(copied, contentOf(programFolder.filePath(file)));
    }
    // The question comes first and the report second, which is why last() is the report.
    QCOMPARE(window.boxes().boxes().size(), 2);
    const ScriptedMessageBoxes::Box report = window.boxes().boxes().last();
    QCOMPARE(report.title, program);
    QCOMPARE(report.buttons, MsgButtons::OK);
    QCOMPARE(report.text, QStringLiteral("Files copied. Select profile from\r\nProfile-list or restart ") + program
                              + QStringLiteral("\r\nfor changes to take effect."));
    // The mark is cleared once all the files are copied; the tests with a failing copy expect it
    // to stay set.
    QVERIFY(!window.form().blnFirstRun);
}

void ProfileSetupTest::failingCopyFromTheMenuIsReportedAndCopiesBeforeItStay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("missing");       // the shipped file taken from the program folder
    QTest::addColumn<QStringList>("copiedFirst"); // the files copied before it, in the program's order

    // Vidmora copies the CBR files before the VBR ones, each group as High, Low, Medium. The nth
    // row removes the nth file and so expects n - 1 copies: for the 4th, High VBR, the three CBR
    // files are already there.
    QTest::newRow("Vidmora, 1st") << "Vidmora" << "High CBR" << QStringList{};
    QTest::newRow("Vidmora, 2nd") << "Vidmora" << "Low CBR" << QStringList{"High CBR"};
    QTest::newRow("Vidmora, 3rd") << "Vidmora" << "Medium CBR" << QStringList{"High CBR", "Low CBR"};
    QTest::newRow("Vidmora, 4th") << "Vidmora" << "High VBR" << QStringList{"High CBR", "Low CBR", "Medium CBR"};
    QTest::newRow("Vidmora, 5th") << "Vidmora" << "Low VBR"
                                  << QStringList{"High CBR", "Low CBR", "Medium CBR", "High VBR"};
    QTest::newRow("Vidmora, 6th") << "Vidmora" << "Medium VBR"
                                  << QStringList{"High CBR", "Low CBR", "Medium CBR", "High VBR", "Low VBR"};
    // Sonmora goes by level instead, High, Medium, Low, with CBR before VBR in each. With High VBR
    // missing only High CBR is copied, where Vidmora would have copied three files by then.
    QTest::newRow("Sonmora, 2nd") << "Sonmora" << "High VBR" << QStringList{"High CBR"};
    QTest::newRow("Sonmora, 4th") << "Sonmora" << "Medium VBR" << QStringList{"High CBR", "High VBR", "Medium CBR"};
    QTest::newRow("Sonmora, 6th") << "Sonmora" << "Low VBR"
                                  << QStringList{"High CBR", "High VBR", "Medium CBR", "Medium VBR", "Low CBR"};
}

void ProfileSetupTest::failingCopyFromTheMenuIsReportedAndCopiesBeforeItStay()
{
    QFETCH(QString, program);
    QFETCH(QString, missing);
    QFETCH(QStringList, copiedFirst);

    const Deliverable& deliverable = byTitle(program);
    ProfilesWindow window(deliverable, ProfilesWindow::Start::Bare);
    const QString family = deliverable.ProfileFamily + QLatin1Char(' ');
    const QString missingFile = family + missing + QStringLiteral(".prx");
    // The program folder belongs to the window's prefix, so the file can be taken away only after
    // the window is built. The check also catches a row whose name matches no shipped file, which
    // would otherwise leave nothing to fail.
    QVERIFY(QFile::remove(window.prefix().programFolder() + QLatin1Char('/') + missingFile));
    window.form().blnFirstRun = true;
    window.boxes().queueAnswer(MsgAnswer::Yes);

    window.form().mnuProfileSetup->trigger();

    QStringList expected;
    for (const QString& levelAndMode : copiedFirst)
        expected.append(family + levelAndMode + QStringLiteral(".prx"));
    QStringList copied = QDir(window.prefix().profilesFolder()).entryList(QDir::Files);
    // Both lists are sorted because the folder does not tell the order of copying. That order is
    // proved by the rows together: each stops the copy at another place and shows what was there
    // before it.
    copied.sort();
    expected.sort();
    QCOMPARE(copied, expected);

    // The question and the failure: the report of success must not appear as well.
    QCOMPARE(window.boxes().boxes().size(), 2);
    const ScriptedMessageBoxes::Box failure = window.boxes().boxes().last();
    QCOMPARE(failure.title, program);
    QCOMPARE(failure.buttons, MsgButtons::OK);
    // The message names the source file by its Windows path, not the host path. The folder is
    // Vidmora's in the Sonmora rows too.
    QVERIFY2(failure.text.contains(QStringLiteral("C:\\Program Files\\Vidmora\\") + missingFile), qPrintable(failure.text));
    // A partial copy does not count as done, so the mark stays set.
    QVERIFY(window.form().blnFirstRun);
}

void ProfileSetupTest::withoutAProfilesFolderTheFailureReachesTheCaller()
{
    ProfilesWindow window(vidmoraConstants(), ProfilesWindow::Start::Bare);
    // Without the target folder the copy cannot succeed, though all the shipped files are in the
    // program folder.
    QVERIFY(QDir(window.prefix().profilesFolder()).removeRecursively());
    window.form().blnFirstRun = true;
    window.boxes().queueAnswer(MsgAnswer::Yes);

    // Start-up's way in: the failure is left to start-up's own handling.
    QVERIFY_THROWS_EXCEPTION(PlatformError, window.form().InstallShippedProfiles());
    // The one box is the question. The failure arrives as an exception, whereas the menu entry
    // turns it into a second box.
    QCOMPARE(window.boxes().boxes().size(), 1);
    QVERIFY(window.form().blnFirstRun);
}

void ProfileSetupTest::unknownSystemDriveFindsNothingAndCannotCopy()
{
    ProfilesWindow window(vidmoraConstants(), ProfilesWindow::Start::Bare);
    // All the profiles are in place, so the notice that they are not installed completely can only
    // come from the missing drive letter.
    window.prefix().installShippedProfiles();
    // Cleared after the window is built and before the trigger, so that the menu entry works with
    // the empty drive.
    window.form().Module1.strSystemDrive.clear();
    window.form().blnFirstRun = true;
    window.boxes().queueAnswer(MsgAnswer::Yes);

    window.form().mnuProfileSetup->trigger();

    QCOMPARE(window.boxes().boxes().size(), 2);
    // Only the beginning is compared here; the question after the notice is covered by the notice
    // test.
    QVERIFY(window.boxes().boxes().first().text.startsWith(QLatin1String("Rizuru ROR Profiles are not installed completely.")));
    QCOMPARE(window.boxes().boxes().last().buttons, MsgButtons::OK);
    // With no system drive the encoder's folder is named without a letter, and that path
    // is what the failure names.
    QCOMPARE(window.boxes().boxes().last().text,
             QStringLiteral("Path not found: :\\Program Files\\Windows Media Components\\Encoder\\Profiles\\\r\n"
                            "The profiles were not all copied."));
    QVERIFY(window.form().blnFirstRun);
}

void ProfileSetupTest::profileEditorIsStartedFromTheEncoderFolder()
{
    ProfilesWindow window(sonmoraConstants(), ProfilesWindow::Start::Bare);
    window.form().mnuProfileEditor->trigger();
    // The recording starter keeps the request, so the test can check the path and the empty
    // argument.
    QCOMPARE(window.starter().starts.size(), 1);
    QCOMPARE(window.starter().starts.first().program,
             QStringLiteral("C:\\Program Files\\Windows Media Components\\Encoder\\WMProEdt.exe"));
    QCOMPARE(window.starter().starts.first().argument, QString());
    QVERIFY(window.boxes().boxes().isEmpty());
}

void ProfileSetupTest::failingEditorStartIsIgnored()
{
    ProfilesWindow window(vidmoraConstants(), ProfilesWindow::Start::Bare);
    // Must be set before the click. A failing start is looked up in attempts below, not in starts
    // as in the test above.
    window.starter().failWith = QStringLiteral("File not found: WMProEdt.exe");
    window.form().mnuProfileEditor->trigger();
    // The editor's start was asked for, failed, and the failure went unreported.
    QCOMPARE(window.starter().attempts.size(), 1);
    QCOMPARE(window.starter().attempts.first().program,
             QStringLiteral("C:\\Program Files\\Windows Media Components\\Encoder\\WMProEdt.exe"));
    QVERIFY(window.boxes().boxes().isEmpty());
    // The window goes on: a second click tries again.
    window.form().mnuProfileEditor->trigger();
    // The failure leaves the menu entry working: the second click reaches the starter again.
    QCOMPARE(window.starter().attempts.size(), 2);
    QVERIFY(window.boxes().boxes().isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it.
QTEST_MAIN(ProfileSetupTest)
#include "tst_profilesetup.moc"
