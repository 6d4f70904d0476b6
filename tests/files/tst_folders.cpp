// The input and output folder buttons, with the folder dialog answered as a user would.
#include "files/FilesWindow.h"
#include "folderpicker/DirTree.h"
#include "folderpicker/Form9.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "helpers/Programs.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Clicks the input and output folder buttons of the main window and answers the folder dialog they
// open, then checks the file lists, the folder text, the status line and the message boxes. Each
// test builds its own FilesWindow, adds drives backed by host folders, and hands answerDialog two
// callbacks: one works the open dialog, the other clicks the button. Whatever has to be checked
// about the open dialog is captured inside the first callback; the rest is compared after
// answerDialog returns.
const QString cdRomAdvice = QStringLiteral(
    "Copy file to hard-disk first when using slow CD-ROM drive!\r\n"
    "\r\n"
    "Folder structure on recorded disk:\r\n"
    "  VCD:\r\n"
    "    MPEGAV/FILENAME.DAT\r\n"
    "  SVCD:\r\n"
    "    MPEG2/FILENAME.MPG\r\n"
    "  DVD:\r\n"
    "    VIDEO_TS/VTS01_1.VOB");

// Compared whole, so the line break must stay a carriage return plus line feed.
const QString readOnlyWarning = QStringLiteral("Change output folder!\r\nCurrent output folder is read only.");

// Keeps the list's own order, so a comparison with the result checks the sorting as well as which
// files are shown.
QStringList entries(const FileListBox* list)
{
    QStringList names;
    for (int i = 0; i < list->ListCount(); ++i)
        names.append(list->List(i));
    return names;
}

// What the dialog looked like while it was shown.
struct DialogSeen {
    QString caption;
    QRect frame;
    // Width and height are in twips, 15 to a pixel, while frame is in pixels; the position checks
    // multiply frame values by 15 before comparing.
    int width = 0;
    int height = 0;
};

// Places agree to within a pixel.
bool nearTwips(int a, int b)
{
    // The slack is needed because half a width or an eighth of a height need not fall on a whole
    // pixel: 4815 / 2 gives 2407 twips, a little over 160 pixels.
    return qAbs(a - b) <= 15;
}

// Copies the values out, because the checks run after the dialog has been answered. Call it from
// the dialog callback, while the dialog is up.
DialogSeen look(const Form9& dialog)
{
    return {dialog.windowTitle(), dialog.frameGeometry(), dialog.Width(), dialog.Height()};
}

} // namespace

class FoldersTest : public QObject {
    Q_OBJECT

private slots:
    void inputFolderFillsTheListAndTheFolderText();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void inputOnCdRomAdvisesAndGoesOn_data();
    void inputOnCdRomAdvisesAndGoesOn();
    void outputFolderOnTheRightEdge();
    void outputOnCdRomWarnsAndStops_data();
    void outputOnCdRomWarnsAndStops();
    void cancelPointsTheListAtTheProgramFolder();
    void folderGoneBeforeOkIsReportedAndNothingChanges();
    void okWithoutAClickIsReportedAndNothingChanges();
};

// The folder is clicked as "My Clips" but lies on disk as "my CLIPS"; the paths checked below must
// carry the spelling on disk.
void FoldersTest::inputFolderFillsTheListAndTheFolderText()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString host = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    // Mixed case in the extensions shows that the filter ignores it. notes.txt and d.wmv.part must
    // be left out, the second because only its last extension counts.
    FilesWindow::makeFiles(host + QStringLiteral("/Video/my CLIPS"),
                           {"VTS_01_1.VOB", "b.mpg", "A.Avi", "notes.txt", "c.MPEG", "d.wmv.part"});
    // Planted so that an empty status line later proves it was cleared, rather than never filled.
    form.Label5->setText(QStringLiteral("old status"));
    form.Text3->setPlainText(QStringLiteral("kept"));

    DialogSeen seen;
    QString statusWhileShown;
    QVERIFY(window.answerDialog(
        [&](Form9& dialog) {
            seen = look(dialog);
            statusWhileShown = form.Label5->text();
            // A QVERIFY that fails in here returns from the callback only, so the OK click below
            // it is skipped; the test itself goes on in answerDialog.
            QVERIFY(clickFolder(dialog, QLatin1Char('E'), {"Video", "My Clips"}));
            clickOK(dialog);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    QCOMPARE(seen.caption, QStringLiteral("Select input directory"));
    // Read while the dialog was open, so the status line is cleared before the dialog shows, not
    // after it is answered.
    QCOMPARE(statusWhileShown, QString());
    // The dialog's centre line on the window's left edge, an eighth of its height above its top.
    const QRect main = form.frameGeometry();
    // With the window at x = 200 pixels (3000 twips) and a dialog 4800 twips wide, the dialog's
    // left edge belongs at 600 twips, pixel 40: 40 * 15 + 2400 = 3000.
    QVERIFY2(nearTwips(seen.frame.x() * 15 + seen.width / 2, main.x() * 15), qPrintable(QString::number(seen.frame.x())));
    QVERIFY2(nearTwips(seen.frame.y() * 15, main.y() * 15 - seen.height / 8), qPrintable(QString::number(seen.frame.y())));

    QCOMPARE(form.File1->Path(), QStringLiteral("E:\\Video\\my CLIPS"));
    // Sorted without regard to case; by character code VTS_01_1.VOB would come before b.mpg.
    QCOMPARE(entries(form.File1), (QStringList{"A.Avi", "b.mpg", "c.MPEG", "VTS_01_1.VOB"}));
    // No output folder was set in this test, so the output list follows the input folder.
    QCOMPARE(form.File2->Path(), QStringLiteral("E:\\Video\\my CLIPS"));
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input: E:\\Video\\my CLIPS\noutput: E:\\Video\\my CLIPS"));
    QCOMPARE(form.objDrive->DriveLetter(), QStringLiteral("E"));
    QCOMPARE(window.boxes().boxes().size(), 0);
    QCOMPARE(form.Text3->toPlainText(), QStringLiteral("kept"));
}

void FoldersTest::inputOnCdRomAdvisesAndGoesOn_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Vidmora") << "Vidmora";
    QTest::newRow("Sonmora") << "Sonmora";
}

// The advice is only a notice: after the one box, the list and the folder text still move to the
// disc.
void FoldersTest::inputOnCdRomAdvisesAndGoesOn()
{
    QFETCH(QString, program);
    FilesWindow window(byTitle(program));
    Form1& form = window.form();
    const QString disc = window.addDrive(QLatin1Char('D'), QStringLiteral("cdrom"));
    FilesWindow::makeFiles(disc + QStringLiteral("/VIDEO_TS"), {"VTS_01_1.VOB", "VTS_01_0.IFO"});
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    QDir().mkpath(hd + QStringLiteral("/Out"));
    // An output folder set beforehand must survive the choice of an input folder, unlike in the
    // first test, where none was set.
    form.File2->setPath(QStringLiteral("E:\\Out"));

    QVERIFY(window.answerDialog(
        [](Form9& dialog) {
            QVERIFY(clickFolder(dialog, QLatin1Char('D'), {"Video_ts"}));
            clickOK(dialog);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    QCOMPARE(window.boxes().boxes().size(), 1);
    QCOMPARE(window.boxes().boxes().at(0).title, program);
    QCOMPARE(window.boxes().boxes().at(0).text, cdRomAdvice);
    QCOMPARE(window.boxes().boxes().at(0).buttons, MsgButtons::OK);
    QCOMPARE(form.File1->Path(), QStringLiteral("D:\\VIDEO_TS"));
    // The .IFO file beside it is not listed.
    QCOMPARE(entries(form.File1), QStringList{"VTS_01_1.VOB"});
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input: D:\\VIDEO_TS\noutput: E:\\Out"));
}

// Mirror of the input test: the dialog is centred on the window's right edge, and only the output
// list may change.
void FoldersTest::outputFolderOnTheRightEdge()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(hd + QStringLiteral("/In"), {"a.vob"});
    QDir().mkpath(hd + QStringLiteral("/Out"));
    form.File1->setPath(QStringLiteral("E:\\In"));
    form.Label5->setText(QStringLiteral("old status"));

    DialogSeen seen;
    QVERIFY(window.answerDialog(
        [&](Form9& dialog) {
            seen = look(dialog);
            QVERIFY(clickFolder(dialog, QLatin1Char('E'), {"Out"}));
            clickOK(dialog);
        },
        [&] { QTest::mouseClick(form.cmdOutput, Qt::LeftButton); }));

    QCOMPARE(seen.caption, QStringLiteral("Select output directory"));
    const QRect main = form.frameGeometry();
    // The window's geometry is in pixels, so its left edge and width are added before scaling to
    // twips.
    QVERIFY2(nearTwips(seen.frame.x() * 15 + seen.width / 2, (main.x() + main.width()) * 15),
             qPrintable(QString::number(seen.frame.x())));
    QVERIFY(nearTwips(seen.frame.y() * 15, main.y() * 15 - seen.height / 8));
    QCOMPARE(form.Label5->text(), QString());
    QCOMPARE(form.File2->Path(), QStringLiteral("E:\\Out"));
    QCOMPARE(form.File1->Path(), QStringLiteral("E:\\In"));
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input: E:\\In\noutput: E:\\Out"));
    QCOMPARE(window.boxes().boxes().size(), 0);
}

void FoldersTest::outputOnCdRomWarnsAndStops_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Vidmora") << "Vidmora";
    QTest::newRow("Sonmora") << "Sonmora";
}

// Unlike for input, a CD-ROM is refused as output, so the checks look for the state from before
// the click.
void FoldersTest::outputOnCdRomWarnsAndStops()
{
    QFETCH(QString, program);
    FilesWindow window(byTitle(program));
    Form1& form = window.form();
    const QString disc = window.addDrive(QLatin1Char('D'), QStringLiteral("cdrom"));
    QDir().mkpath(disc + QStringLiteral("/MPEGAV"));
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Out"));
    form.File2->setPath(QStringLiteral("E:\\Out"));
    // Text that matches neither list's folder: if the handler rewrote it, even with the unchanged
    // folders, the last comparison would fail.
    form.Text4->setPlainText(QStringLiteral("input: before\noutput: before"));

    QVERIFY(window.answerDialog(
        [](Form9& dialog) {
            QVERIFY(clickFolder(dialog, QLatin1Char('D'), {"Mpegav"}));
            clickOK(dialog);
        },
        [&] { QTest::mouseClick(form.cmdOutput, Qt::LeftButton); }));

    // Comparing the whole list of texts also proves that there was exactly one box.
    QCOMPARE(window.boxes().texts(), QStringList{readOnlyWarning});
    QCOMPARE(window.boxes().boxes().at(0).title, program);
    // The output list and the folder text both keep the previous output folder.
    QCOMPARE(form.File2->Path(), QStringLiteral("E:\\Out"));
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input: before\noutput: before"));
}

// Cancel does not keep the previous state: both folders end at the program folder, and the folder
// clicked before cancelling is not used.
void FoldersTest::cancelPointsTheListAtTheProgramFolder()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    QDir().mkpath(hd + QStringLiteral("/Video"));

    QVERIFY(window.answerDialog(
        [](Form9& dialog) {
            QVERIFY(clickFolder(dialog, QLatin1Char('E'), {"Video"}));
            clickCancel(dialog);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    QCOMPARE(form.File1->Path(), QStringLiteral("C:\\Program Files\\Vidmora"));
    QCOMPARE(form.Text4->toPlainText(),
             QStringLiteral("input: C:\\Program Files\\Vidmora\noutput: C:\\Program Files\\Vidmora"));
    QCOMPARE(window.boxes().boxes().size(), 0);
}

void FoldersTest::folderGoneBeforeOkIsReportedAndNothingChanges()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(hd + QStringLiteral("/Old"), {"kept.vob"});
    QDir().mkpath(hd + QStringLiteral("/Gone"));
    form.File1->setPath(QStringLiteral("E:\\Old"));
    form.Text4->setPlainText(QStringLiteral("input: E:\\Old\noutput: E:\\Old"));

    QVERIFY(window.answerDialog(
        [&](Form9& dialog) {
            QVERIFY(clickFolder(dialog, QLatin1Char('E'), {"Gone"}));
            // Deleted after the click and before OK, so the dialog holds a choice that was valid
            // when it was made.
            QDir(hd + QStringLiteral("/Gone")).removeRecursively();
            clickOK(dialog);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    QCOMPARE(window.boxes().boxes().size(), 1);
    const QString text = window.boxes().boxes().at(0).text;
    // Only the folder's path is required in the message; the rest of its wording is left open.
    QVERIFY2(text.contains(QStringLiteral("E:\\Gone")), qPrintable(text));
    QCOMPARE(form.File1->Path(), QStringLiteral("E:\\Old"));
    // The entries are checked along with the path, since a list could keep its path and still lose
    // its files.
    QCOMPARE(entries(form.File1), QStringList{"kept.vob"});
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input: E:\\Old\noutput: E:\\Old"));
}

void FoldersTest::okWithoutAClickIsReportedAndNothingChanges()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(hd + QStringLiteral("/Old"), {"kept.vob"});
    form.File1->setPath(QStringLiteral("E:\\Old"));

    // clickOK is itself the dialog callback, so OK is pressed with no folder clicked first.
    QVERIFY(window.answerDialog(clickOK, [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    // Still empty, so no folder was recorded as chosen.
    QCOMPARE(form.Module1.strFolder, QString());
    QCOMPARE(window.boxes().texts(), QStringList{"Select a folder first."});
    QCOMPARE(form.File1->Path(), QStringLiteral("E:\\Old"));
    QCOMPARE(entries(form.File1), QStringList{"kept.vob"});
}

QTEST_MAIN(FoldersTest)
#include "tst_folders.moc"
