// The Help menu: the Info and About boxes, and the download action with and without the
// encoder's engine file.
#include "StartupPaths.h"

#include "platform/host/ProgramStarter.h"

#include <QAction>
#include <QtTest>

// Lets addColumn and QFETCH carry the scripted answer as a typed column of the download rows.
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Compared in full with the text of the box, so the indents and the \r\n line ends count. It is
// plain ASCII, which fromLatin1 in the rows converts unchanged.
const char* const vidmoraInfo =
    "1. Select your input directory on hard-disk.\r\n"
    "     Use input button and browse to directory\r\n"
    "     that contains the dat, mpg or vob files.*\r\n"
    "     Use output button to select directory\r\n"
    "     where wmv files will be saved (optional).\r\n"
    "\r\n"
    "2. Select the files to encode.\r\n"
    "     Hold down Ctrl-key when selecting multiple files.\r\n"
    "     Hold down Ctrl+A to select all files.\r\n"
    "\r\n"
    "3. Click Encode button.\r\n"
    "     Conversion takes place with selected profile.**\r\n"
    "\r\n"
    "4. Copy wmv files to your Pocket PC.\r\n"
    "     copy-feature will also copy the wmv file\r\n"
    "     to storage card reader after encoding has finished.\r\n"
    "\r\n"
    "*   Accepted formats for input files are:\r\n"
    "     .avi; .dat (vcd); .mpeg; .mpg (svcd); .wmv; .vob (dvd)\r\n"
    "\r\n"
    "** After creating new profiles with Profile Editor,\r\n"
    "     choose <reload> option in Profile-list to add\r\n"
    "     the created files to collection of profiles,\r\n"
    "     otherwise restart program.";

// Differs from the video text in the wording of the input files, in wma for wmv as the output, and
// in .wav at the head of the accepted formats.
const char* const sonmoraInfo =
    "1. Select your input directory on hard-disk.\r\n"
    "     Use input button and browse to directory\r\n"
    "     that contains the media files.*\r\n"
    "     Use output button to select directory\r\n"
    "     where wma files will be saved (optional).\r\n"
    "\r\n"
    "2. Select the files to encode.\r\n"
    "     Hold down Ctrl-key when selecting multiple files.\r\n"
    "     Hold down Ctrl+A to select all files.\r\n"
    "\r\n"
    "3. Click Encode button.\r\n"
    "     Conversion takes place with selected profile.**\r\n"
    "\r\n"
    "4. Copy wma files to your Pocket PC.\r\n"
    "     copy-feature will also copy the wma file\r\n"
    "     to storage card reader after encoding has finished.\r\n"
    "\r\n"
    "*   Accepted formats for input files are:\r\n"
    "     .wav; .avi; .dat (vcd); .mpeg; .mpg (svcd); .wmv; .vob (dvd)\r\n"
    "\r\n"
    "** After creating new profiles with Profile Editor,\r\n"
    "     choose <reload> option in Profile-list to add\r\n"
    "     the created files to collection of profiles,\r\n"
    "     otherwise restart program.";

const char* const vidmoraAbout =
    "Vidmora\r\n"
    "\r\n"
    "convert your DVD's, VCD's or MPG files to view on Pocket PC.\r\n"
    "batch encoding: convert multiple files.\r\n"
    "requirements: Windows Media Encoder 9 Series.\r\n"
    "\r\n"
    "(c) 2026 the Vidmora and Sonmora developers\r\n"
    "contact: the Vidmora and Sonmora project, through its issue tracker";

const char* const sonmoraAbout =
    "Sonmora\r\n"
    "\r\n"
    "convert your Audio/Video files to Audio for Pocket PC.\r\n"
    "batch encoding: convert multiple files.\r\n"
    "requirements: Windows Media Encoder 9 Series.\r\n"
    "\r\n"
    "(c) 2026 the Vidmora and Sonmora developers\r\n"
    "contact: the Vidmora and Sonmora project, through its issue tracker";

// Also tells the two kinds of box apart in download(): a box with this text must offer Yes and No,
// any other only OK.
const QString downloadQuestion = QStringLiteral("Download Windows Media Encoder 9 Series?");

// The report expected ahead of the question when the engine file is not found. The path is passed
// in because it changes with the system drive, the title because it names the program.
QString engineMissing(const QString& path, const QString& title)
{
    return "File not found: \r\n" + path + "\r\n\r\n" + title
           + " only works with Windows Media Encoder 9 Series installed.";
}

// Names other than Info and About fall through to the download action, so a further menu item
// needs its own branch here.
QAction* helpItem(Form1& form, const QString& name)
{
    if (name == "Info")
        return form.mnuInfo;
    if (name == "About")
        return form.mnuAbout;
    return form.mnuDownload;
}

} // namespace

// Each test triggers one menu action on a fresh window and then checks the recorded boxes and, for
// downloads, the program started. Qt Test runs a test once for each row of the function with the
// same name and the ending _data. Form_Load is not called here, so the tests set the form state
// they depend on themselves.
class HelpMenuTest : public QObject {
    Q_OBJECT

private slots:
    void textBoxes_data();
    void textBoxes();
    void download_data();
    void download();
    void browserThatCannotBeStarted_data();
    void browserThatCannotBeStarted();
};

void HelpMenuTest::textBoxes_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");

    QTest::newRow("Vidmora Info") << "Vidmora" << "Info" << QString::fromLatin1(vidmoraInfo);
    QTest::newRow("Sonmora Info") << "Sonmora" << "Info" << QString::fromLatin1(sonmoraInfo);
    QTest::newRow("Vidmora About") << "Vidmora" << "About" << QString::fromLatin1(vidmoraAbout);
    QTest::newRow("Sonmora About") << "Sonmora" << "About" << QString::fromLatin1(sonmoraAbout);
}

// The scripted boxes do not wait for a user, so the result can be checked as soon as trigger()
// returns.
void HelpMenuTest::textBoxes()
{
    QFETCH(QString, program);
    QFETCH(QString, item);
    QFETCH(QString, text);

    TestWindow window(byTitle(program));
    helpItem(window.form(), item)->trigger();

    // A failed QCOMPARE leaves the function, which keeps first() below from running on an empty
    // list.
    QCOMPARE(window.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box& box = window.boxes().boxes().first();
    QCOMPARE(box.title, program);
    QCOMPARE(box.buttons, MsgButtons::OK);
    QCOMPARE(box.text.toUtf8(), text.toUtf8());
}

// Each row pairs a state of the prefix and the form with the boxes expected, in order, and the
// program started. A missing engine adds a report but does not replace the question, so "missing,
// Yes" expects two boxes and still the browser.
void HelpMenuTest::download_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("engineInstalled");
    QTest::addColumn<QString>("systemDrive");
    QTest::addColumn<bool>("withFileSystemObject");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("startedProgram");   // empty: nothing started

    const QString missingHere = engineMissing(engineFile, "Vidmora");
    QTest::newRow("installed, Yes") << "Vidmora" << true << "C" << true << MsgAnswer::Yes
                                    << QStringList{downloadQuestion} << browserProgram;
    QTest::newRow("installed, No") << "Vidmora" << true << "C" << true << MsgAnswer::No
                                   << QStringList{downloadQuestion} << QString();
    QTest::newRow("missing, Yes") << "Vidmora" << false << "C" << true << MsgAnswer::Yes
                                  << QStringList{missingHere, downloadQuestion} << browserProgram;
    QTest::newRow("missing, No") << "Vidmora" << false << "C" << true << MsgAnswer::No
                                 << QStringList{missingHere, downloadQuestion} << QString();
    QTest::newRow("audio program, missing, Yes")
        << "Sonmora" << false << "C" << true << MsgAnswer::Yes
        << QStringList{engineMissing(engineFile, "Sonmora"), downloadQuestion} << browserProgram;
    // With an empty drive the path starts at the colon, so the engine is not found although it is
    // installed, and the report shows the path without its letter.
    QTest::newRow("unknown system drive: installed engine not found")
        << "Vidmora" << true << "" << true << MsgAnswer::No
        << QStringList{engineMissing(":\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll", "Vidmora"),
                       downloadQuestion}
        << QString();
    // Expects the same as "installed, Yes": without the object, the engine must still be found and
    // no report shown.
    QTest::newRow("no file-system object yet, installed") << "Vidmora" << true << "C" << false << MsgAnswer::Yes
                                                          << QStringList{downloadQuestion} << browserProgram;
}

void HelpMenuTest::download()
{
    QFETCH(QString, program);
    QFETCH(bool, engineInstalled);
    QFETCH(QString, systemDrive);
    QFETCH(bool, withFileSystemObject);
    QFETCH(MsgAnswer, answer);
    QFETCH(QStringList, texts);
    QFETCH(QString, startedProgram);

    TestWindow window(byTitle(program));
    // The prefix comes with the engine installed, so the missing case is made by removing it,
    // before the action looks for it.
    if (!engineInstalled)
        window.prefix().removeEngine();
    Form1& form = window.form();
    if (withFileSystemObject)
        form.objFSO = std::make_unique<FileSystemObject>(window.drives());
    form.Module1.strSystemDrive = systemDrive;
    // The answer is queued for the question. In the "missing" rows an OK report comes first, and
    // the row's answer must still reach the question after it.
    window.boxes().queueAnswer(answer);

    form.mnuDownload->trigger();

    QCOMPARE(window.boxes().texts(), texts);
    for (const ScriptedMessageBoxes::Box& box : window.boxes().boxes()) {
        QCOMPARE(box.title, program);
        QCOMPARE(box.buttons, box.text == downloadQuestion ? MsgButtons::YesNo : MsgButtons::OK);
    }
    // Rows answered No end here, as there is no recorded start whose program and argument could be
    // compared.
    if (startedProgram.isEmpty()) {
        QVERIFY(window.starter().starts.isEmpty());
        return;
    }
    QCOMPARE(window.starter().starts.size(), 1);
    QCOMPARE(window.starter().starts.first().program, startedProgram);
    // The whole address, '&' and all, as one argument.
    QCOMPARE(window.starter().starts.first().argument, downloadAddress);
}

// The engine stays installed in both rows. With drive "C" only the browser is missing; with an
// empty drive neither path can be resolved.
void HelpMenuTest::browserThatCannotBeStarted_data()
{
    QTest::addColumn<QString>("systemDrive");
    QTest::addColumn<QString>("description");

    QTest::newRow("launcher missing") << "C" << "File not found: " + browserProgram;
    QTest::newRow("unknown system drive")
        << "" << "File not found: :\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
}

void HelpMenuTest::browserThatCannotBeStarted()
{
    QFETCH(QString, systemDrive);
    QFETCH(QString, description);

    // The real program start, over a drive map without the browser's launcher.
    TestWindow window(vidmoraConstants());
    // The services hold a plain pointer to this local starter, so it has to exist for as long as
    // the menu action may use it.
    HostProgramStarter hostStarter(window.drives());
    window.services().starter = &hostStarter;
    window.form().objFSO = std::make_unique<FileSystemObject>(window.drives());
    window.form().Module1.strSystemDrive = systemDrive;
    window.boxes().queueAnswer(MsgAnswer::Yes);

    window.form().mnuDownload->trigger();

    // The empty drive gives three boxes: the engine report, the question and the failed start.
    // With "C" the engine is found and only the last two remain.
    const QStringList expected = systemDrive.isEmpty()
        ? QStringList{engineMissing(":\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll", "Vidmora"),
                      downloadQuestion, description}
        : QStringList{downloadQuestion, description};
    QCOMPARE(window.boxes().texts(), expected);
    // The failed start is reported after the question was answered Yes, in a box of its own with
    // just OK and the program's title.
    QCOMPARE(window.boxes().boxes().last().buttons, MsgButtons::OK);
    QCOMPARE(window.boxes().boxes().last().title, QString("Vidmora"));
}

QTEST_MAIN(HelpMenuTest)
#include "tst_helpmenu.moc"
