// The settings file: what the writer leaves, byte for byte, and what the reader makes of
// each file it may find.
#include "helpers/ReadOnlyFolder.h"
#include "StartupPaths.h"

#include "app/controls/OptionButton.h"
#include "platform/PlatformError.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

class NamedProfile : public wm::WMEncProfile {
public:
    explicit NamedProfile(QString name) : m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    QString Description() const override { return QString(); }
    bool HasVideo() const override { return true; }

private:
    QString m_name;
};

// Takes the values as text, not as numbers, so that the rows can write what a number could not
// hold, such as " 1", "0 " or "one".
QByteArray vidmoraFile(const QString& recalc, const QString& pass, const QString& firstRun)
{
    return settingsFileBytes("[profile]", "Rizuru ROR Medium CBR", recalc, pass, firstRun);
}

// The tests call ReadFile and EditFile without Form_Load, so they create the file-system object
// themselves. The object belongs to one form: after restart() this has to be called again.
void prepareFileSystem(TestWindow& window)
{
    window.form().objFSO = std::make_unique<FileSystemObject>(window.drives());
}

} // namespace

// The reader tests put a file in place, call ReadFile and look at the form; the writer tests set
// up the form, call EditFile and compare the bytes on disk. One test joins both halves with a
// restart between them. Each test has its own window and prefix, so no settings file carries over
// from one to the next.
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void readerCases_data();
    void readerCases();
    void writerLeavesExactBytes_data();
    void writerLeavesExactBytes();
    void profileNameWithTrailingBlanksComesBack();
    void writerWithoutFileSystemObjectStillWrites();
    void unwritableFolderKeepsTheOldFile();
    void shippedFilesMarkTheFirstRun_data();
    void shippedFilesMarkTheFirstRun();
};

void SettingsFileTest::readerCases_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("fileName");     // Windows path of the file put there; empty: none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("recalcBefore");    // the menu check before the reader runs
    QTest::addColumn<QString>("profileName");
    QTest::addColumn<bool>("recalc");
    QTest::addColumn<bool>("onePass");
    // Follows the pass in each row: 0 with one pass, 1 with two.
    QTest::addColumn<int>("audioPrePass");
    QTest::addColumn<bool>("firstRun");

    const QString vid = "Vidmora";
    const QString none;
    QTest::newRow("no file: defaults") << vid << none << QByteArray() << false << "" << false << false << 1 << false;
    // Together with the row above, this shows that without a file the check is not reset: off
    // stays off and on stays on.
    QTest::newRow("no file leaves the size check as it is")
        << vid << none << QByteArray() << true << "" << true << false << 1 << false;
    QTest::newRow("one-pass, size check on") << vid << vidmoraSettings << vidmoraFile("1", "1", "0") << false
                                            << "Rizuru ROR Medium CBR" << true << true << 0 << false;
    QTest::newRow("two-pass, first run") << vid << vidmoraSettings << vidmoraFile("0", "2", "1") << true
                                         << "Rizuru ROR Medium CBR" << false << false << 1 << true;
    QTest::newRow("size check compared as text: blank before 1")
        << vid << vidmoraSettings << vidmoraFile(" 1", "2", "0") << false << "Rizuru ROR Medium CBR" << false
        << false << 1 << false;
    // "0 " equals neither "0" nor "1", so the check is expected to keep its earlier state, here
    // on. The row above does the same with " 1" and the check off. Trimming the text would change
    // both results.
    QTest::newRow("size check compared as text: 0 after a blank")
        << vid << vidmoraSettings << vidmoraFile("0 ", "2", "0") << true << "Rizuru ROR Medium CBR" << true
        << false << 1 << false;
    QTest::newRow("pass converted as a number: blanks around 1")
        << vid << vidmoraSettings << vidmoraFile("1", " 1 ", "0") << false << "Rizuru ROR Medium CBR" << true
        << true << 0 << false;
    QTest::newRow("pass 3 is two-pass") << vid << vidmoraSettings << vidmoraFile("1", "3", "0") << false
                                        << "Rizuru ROR Medium CBR" << true << false << 1 << false;
    // A pass that cannot be converted is no error: two passes are expected, and readerCases also
    // requires that no box was shown.
    QTest::newRow("pass not a number is two-pass") << vid << vidmoraSettings << vidmoraFile("1", "one", "0")
                                                   << false << "Rizuru ROR Medium CBR" << true << false << 1
                                                   << false;
    QTest::newRow("pass too large is two-pass") << vid << vidmoraSettings << vidmoraFile("1", "40000", "0")
                                                << false << "Rizuru ROR Medium CBR" << true << false << 1 << false;
    // A number other than 0 counts as a first run, so the mark is not compared with 1 alone.
    QTest::newRow("first run 2 sets the flag") << vid << vidmoraSettings << vidmoraFile("1", "1", "2") << false
                                               << "Rizuru ROR Medium CBR" << true << true << 0 << true;
    QTest::newRow("first run not a number is no first run")
        << vid << vidmoraSettings << vidmoraFile("1", "1", "yes") << false << "Rizuru ROR Medium CBR" << true
        << true << 0 << false;
    QTest::newRow("last line without its line end")
        << vid << vidmoraSettings << vidmoraFile("1", "1", "1").chopped(2) << false << "Rizuru ROR Medium CBR"
        << true << true << 0 << true;
    // The file ends after the name: "Mine" is taken, and what would follow has the same values as
    // with no file at all.
    QTest::newRow("only two lines") << vid << vidmoraSettings << settingsBytes({"[profile]", "Mine"}) << false
                                    << "Mine" << false << false << 1 << false;
    // Here the file exists with no bytes in it, unlike the first two rows, where there is none to
    // open.
    QTest::newRow("empty file") << vid << vidmoraSettings << QByteArray("") << false << "" << false << false << 1
                                << false;
    QTest::newRow("empty profile line keeps later values in place")
        << vid << vidmoraSettings << settingsFileBytes("[profile]", "", "1", "1", "1") << false << "" << true << true
        << 0 << true;
    QTest::newRow("profile name keeps its trailing blanks")
        << vid << vidmoraSettings << settingsFileBytes("[profile]", "Rizuru ROR High VBR  ", "0", "2", "0") << false
        << "Rizuru ROR High VBR  " << false << false << 1 << false;
    // Both the first line and the pass heading are altered, yet the values below them must be read
    // as usual.
    QTest::newRow("section lines are not looked at")
        << vid << vidmoraSettings << settingsFileBytes("anything", "P", "1", "1", "0").replace("[pass]", "[x]") << false
        << "P" << true << true << 0 << false;
    QTest::newRow("audio program, one-pass")
        << "Sonmora" << sonmoraSettings << settingsFileBytes("[profile2]", "Rizoze VOZ Low CBR", "1", "1", "1") << false
        << "Rizoze VOZ Low CBR" << true << true << 0 << true;
    // The file holds 1, 1 and 1 but belongs to the other program, so the defaults are expected;
    // any value taken from it would show.
    QTest::newRow("audio program reads only its own file")
        << "Sonmora" << vidmoraSettings << vidmoraFile("1", "1", "1") << false << "" << false << false << 1 << false;
    QTest::newRow("video program reads only its own file")
        << vid << sonmoraSettings << settingsFileBytes("[profile2]", "X", "1", "1", "1") << false << "" << false << false
        << 1 << false;
}

// Puts the form in a known state, runs the reader once and compares the fields and controls it
// sets. The file has to be in place before ReadFile, and the size check is set first because some
// rows expect it untouched.
void SettingsFileTest::readerCases()
{
    QFETCH(QString, program);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, recalcBefore);
    QFETCH(QString, profileName);
    QFETCH(bool, recalc);
    QFETCH(bool, onePass);
    QFETCH(int, audioPrePass);
    QFETCH(bool, firstRun);

    TestWindow window(byTitle(program));
    if (!fileName.isEmpty())
        window.writeFile(fileName, content);
    Form1& form = window.form();
    prepareFileSystem(window);
    form.mnuRecalc->setChecked(recalcBefore);
    // The opposite of what the file asks, so that the reader has to change it.
    (onePass ? form.optTwoPass : form.optOnePass)->setValue(true);

    form.ReadFile();

    QCOMPARE(form.strProfileName, profileName);
    QCOMPARE(form.mnuRecalc->isChecked(), recalc);
    QCOMPARE(form.optOnePass->Value(), onePass);
    // The two options exclude each other, so the second must always show the opposite of the
    // first.
    QCOMPARE(form.optTwoPass->Value(), !onePass);
    QCOMPARE(int(form.intAudioPrePass), audioPrePass);
    QCOMPARE(form.blnFirstRun, firstRun);
    QVERIFY(window.boxes().boxes().isEmpty());
    // These controls are checked for the video program only: chkAudio is on with two passes, while
    // chkVideo stays off and the video pre-pass 0 in either case.
    if (form.isVideoProgram()) {
        QCOMPARE(form.chkAudio->isChecked(), !onePass);
        QVERIFY(!form.chkVideo->isChecked());
        QCOMPARE(int(form.intVideoPrePass), 0);
    }
}

// Expected files are written out as literals here, not built with settingsFileBytes, so the layout
// is checked independently of the helper that the other tests use.
void SettingsFileTest::writerLeavesExactBytes_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("profileName");   // null: no profile object
    QTest::addColumn<bool>("recalc");
    QTest::addColumn<bool>("onePass");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("video program, size check, two-pass")
        << "Vidmora" << "Rizuru ROR Medium VBR" << true << false << false << vidmoraSettings
        << QByteArray("[profile]\r\nRizuru ROR Medium VBR\r\n\r\n[recalc]\r\n1\r\n\r\n[pass]\r\n2\r\n\r\n"
                      "[FirstRun]\r\n0\r\n");
    QTest::newRow("audio program, one-pass, first run")
        << "Sonmora" << "Rizoze VOZ High CBR" << false << true << true << sonmoraSettings
        << QByteArray("[profile2]\r\nRizoze VOZ High CBR\r\n\r\n[recalc]\r\n0\r\n\r\n[pass]\r\n1\r\n\r\n"
                      "[FirstRun]\r\n1\r\n");
    QTest::newRow("no profile object: an empty second line")
        << "Vidmora" << QString() << false << true << true << vidmoraSettings
        << QByteArray("[profile]\r\n\r\n\r\n[recalc]\r\n0\r\n\r\n[pass]\r\n1\r\n\r\n[FirstRun]\r\n1\r\n");
    // The literal is split before 240 because a hex escape takes in all hex digits that follow;
    // unsplit, \x97240 would be read as one escape.
    QTest::newRow("name outside ASCII in UTF-8 without byte-order mark")
        << "Vidmora" << QString::fromUtf8("Vid\xC3\xA9o 320\xC3\x97" "240") << false << false << false
        << vidmoraSettings
        << QByteArray("[profile]\r\nVid\xC3\xA9o 320\xC3\x97" "240\r\n\r\n[recalc]\r\n0\r\n\r\n[pass]\r\n2\r\n\r\n"
                      "[FirstRun]\r\n0\r\n");
}

void SettingsFileTest::writerLeavesExactBytes()
{
    QFETCH(QString, program);
    QFETCH(QString, profileName);
    QFETCH(bool, recalc);
    QFETCH(bool, onePass);
    QFETCH(bool, firstRun);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);

    TestWindow window(byTitle(program));
    // A longer file from before: nothing of it may survive.
    window.writeFile(fileName, QByteArray(4096, 'x'));
    Form1& form = window.form();
    prepareFileSystem(window);
    // A null name means that no profile object is set at all, which is a different case from a
    // profile whose name is empty.
    if (!profileName.isNull())
        form.objProfile = std::make_shared<NamedProfile>(profileName);
    form.mnuRecalc->setChecked(recalc);
    (onePass ? form.optOnePass : form.optTwoPass)->setValue(true);
    form.blnFirstRun = firstRun;

    form.EditFile();

    QCOMPARE(window.readFile(fileName), bytes);
    // Only the settings file of this program is there: no temporary file left behind.
    QCOMPARE(window.filesBesideProfiles(programFolder), QStringList{QFileInfo(window.hostFile(fileName)).fileName()});
}

// Sends a name with one leading and two trailing blanks through the writer and back through the
// reader. It goes in by objProfile and comes out in strProfileName, so the file is the only link
// between the two windows.
void SettingsFileTest::profileNameWithTrailingBlanksComesBack()
{
    TestWindow window(vidmoraConstants());
    prepareFileSystem(window);
    window.form().objProfile = std::make_shared<NamedProfile>(" Rizuru ROR Low CBR  ");
    window.form().optOnePass->setValue(true);
    window.form().EditFile();

    // The new form starts without the values set above, so what it shows after ReadFile came from
    // the file.
    window.restart(vidmoraConstants());
    prepareFileSystem(window);
    window.form().ReadFile();
    QCOMPARE(window.form().strProfileName, QString(" Rizuru ROR Low CBR  "));
    QVERIFY(window.form().optOnePass->Value());
}

void SettingsFileTest::writerWithoutFileSystemObjectStillWrites()
{
    // After the file-system object has been released (the companion switch does so
    // before the window unloads) the settings are still saved.
    TestWindow window(vidmoraConstants());
    window.form().objFSO.reset();
    window.form().EditFile();
    // With no profile object and nothing else set, the name line is empty and the pass is 2, the
    // state of a fresh window.
    QCOMPARE(window.readFile(vidmoraSettings),
             QByteArray("[profile]\r\n\r\n\r\n[recalc]\r\n0\r\n\r\n[pass]\r\n2\r\n\r\n[FirstRun]\r\n0\r\n"));
}

// The old file says one pass and first run under another name, so even a partly finished write
// would show in the comparison below.
void SettingsFileTest::unwritableFolderKeepsTheOldFile()
{
    TestWindow window(vidmoraConstants());
    const QByteArray old = vidmoraFile("1", "1", "1");
    window.writeFile(vidmoraSettings, old);
    prepareFileSystem(window);
    window.form().objProfile = std::make_shared<NamedProfile>("Other");

    QString description;
    {
        // The inner block ends the read-only state before the checks, and also when EditFile
        // throws, so the prefix is writable again for its clean-up.
        const ReadOnlyFolder readOnly(window.prefix().root(), window.hostFile(programFolder));
        try {
            window.form().EditFile();
        } catch (const PlatformError& e) {
            description = e.description();
        }
    }
    // Also catches a save that raised nothing: the description would then still be empty and could
    // not contain the path.
    QVERIFY2(description.contains(vidmoraSettings), qPrintable(description));
    QCOMPARE(window.readFile(vidmoraSettings), old);
    QCOMPARE(window.filesBesideProfiles(programFolder), QStringList{"profile.txt"});
}

// The settings files that the set-up and the package install where none exists: a new
// user's first start, which shows the profile message and then offers the shipped profiles.
void SettingsFileTest::shippedFilesMarkTheFirstRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("key");
    QTest::newRow("Vidmora") << "Vidmora" << "deliverables/vidmora/profile.txt" << vidmoraSettings << "[profile]";
    QTest::newRow("Sonmora") << "Sonmora" << "deliverables/sonmora/profile2.txt" << sonmoraSettings << "[profile2]";
}

// Checks the shipped file from both sides: its bytes must match the writer's layout, and the
// reader must take it as a first run with no profile name.
void SettingsFileTest::shippedFilesMarkTheFirstRun()
{
    QFETCH(QString, program);
    QFETCH(QString, shipped);
    QFETCH(QString, fileName);
    QFETCH(QString, key);
    // MORA_SOURCE_DIR has to be a string literal defined by the build, as it is joined to "/" at
    // compile time. The file is read from the source tree, not from the prefix.
    QFile file(QStringLiteral(MORA_SOURCE_DIR "/") + shipped);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray content = file.readAll();
    // As the writer would leave it for a window with no profile, no size estimate, two-pass.
    QCOMPARE(content, settingsFileBytes(key, "", "0", "2", "1"));

    TestWindow window(byTitle(program));
    window.writeFile(fileName, content);
    Form1& form = window.form();
    prepareFileSystem(window);
    form.ReadFile();
    QCOMPARE(form.strProfileName, QString());
    QVERIFY(form.blnFirstRun);
    QVERIFY(form.optTwoPass->Value());
    QVERIFY(!form.mnuRecalc->isChecked());
}

QTEST_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
