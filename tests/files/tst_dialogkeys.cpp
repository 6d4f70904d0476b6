// The folder dialog answered with Escape, the close box and the keyboard; a choice that
// leaves no folder; a drive that does not answer.
#include "files/FilesWindow.h"
#include "folderpicker/DirTree.h"
#include "folderpicker/DirTreeDriver.h"
#include "folderpicker/FolderSource.h"
#include "folderpicker/Form9.h"
#include "folderpicker/StalledShare.h"
#include "helpers/HangGuard.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

Form9& dialogOf(Form1& form)
{
    if (!form.form9)
        form.form9 = new Form9(form);
    return *form.form9;
}

} // namespace

class DialogKeysTest : public QObject {
    Q_OBJECT

private slots:
    void escapeAndCloseBoxAnswerAsCancel_data();
    void escapeAndCloseBoxAnswerAsCancel();
    void okWithoutANodeKeepsTheOutputFolder();
    void keyboardChoosesTheFolder();
    void stalledDriveLeavesTheDialogUsable();
};

void DialogKeysTest::escapeAndCloseBoxAnswerAsCancel_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Escape") << false;
    QTest::newRow("close box") << true;
}

void DialogKeysTest::escapeAndCloseBoxAnswerAsCancel()
{
    QFETCH(bool, closeBox);
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(hd + QStringLiteral("/Earlier"), {"old.vob"});
    QDir().mkpath(hd + QStringLiteral("/Video"));
    // What an earlier use of the dialog left behind.
    form.Module1.strFolder = QStringLiteral("E:\\Earlier\\");

    QVERIFY(window.answerDialog(
        [&](Form9& dialog) {
            QVERIFY(clickFolder(dialog, QLatin1Char('E'), {"Video"}));
            if (closeBox)
                dialog.close();
            else
                QTest::keyClick(dialog.DirTree1->treeView(), Qt::Key_Escape);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    QVERIFY(form.form9->isHidden());
    QCOMPARE(form.Module1.strFolder, QStringLiteral("C:\\Program Files\\Vidmora"));
    QCOMPARE(form.File1->Path(), QStringLiteral("C:\\Program Files\\Vidmora"));
    QCOMPARE(window.boxes().boxes().size(), 0);
}

void DialogKeysTest::okWithoutANodeKeepsTheOutputFolder()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    QDir().mkpath(hd + QStringLiteral("/In"));
    QDir().mkpath(hd + QStringLiteral("/Out"));
    form.File1->setPath(QStringLiteral("E:\\In"));
    form.File2->setPath(QStringLiteral("E:\\Out"));
    form.Text4->setPlainText(QStringLiteral("input: E:\\In\noutput: E:\\Out"));

    QVERIFY(window.answerDialog(clickOK, [&] { QTest::mouseClick(form.cmdOutput, Qt::LeftButton); }));

    QCOMPARE(window.boxes().texts(), QStringList{"Select a folder first."});
    QCOMPARE(form.File2->Path(), QStringLiteral("E:\\Out"));
    QCOMPARE(form.Text4->toPlainText(), QStringLiteral("input: E:\\In\noutput: E:\\Out"));
}

void DialogKeysTest::keyboardChoosesTheFolder()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(hd + QStringLiteral("/Video"), {"clip.vob"});
    QDir().mkpath(hd + QStringLiteral("/Zeta"));

    QString pathAfterKeys;
    QVERIFY(window.answerDialog(
        [&](Form9& dialog) {
            QTreeWidget* tree = dialog.DirTree1->treeView();
            QVERIFY(tree->hasFocus() || dialog.focusWidget() == tree);
            // Drives C:, E:, Z:; the focus starts on C:. Down reaches E:, Right opens it,
            // Down enters Video.
            QCOMPARE(tree->currentItem(), driveNode(*dialog.DirTree1, QLatin1Char('C')));
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
                QTest::keyClick(tree, key);
            pathAfterKeys = dialog.DirTree1->path();
            QTest::keyClick(tree, Qt::Key_Return);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));

    QCOMPARE(pathAfterKeys, QStringLiteral("E:\\Video\\"));
    QCOMPARE(form.Module1.strFolder, QStringLiteral("E:\\Video\\"));
    QCOMPARE(form.File1->Path(), QStringLiteral("E:\\Video"));
    QCOMPARE(form.File1->ListCount(), 1);
}

void DialogKeysTest::stalledDriveLeavesTheDialogUsable()
{
    FilesWindow window;
    Form1& form = window.form();
    const QString hd = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(hd + QStringLiteral("/Video"), {"clip.vob"});
    Form9& dialog = dialogOf(form);
    const auto share = std::make_shared<StalledShare>(hostFolderSource(window.drives()), QLatin1Char('N'), false);
    dialog.DirTree1->setFolderSource(share);
    const std::chrono::milliseconds answerBound(300);
    dialog.DirTree1->setAnswerBound(answerBound);

    // The share does not answer while the dialog could wait for it: its listing at the
    // start and its reload wait the bound and no longer. Should either wait for the answer
    // instead, the guard lets the share answer after far longer than the bound, and the
    // drive shows as answered.
    moratest::HangGuard guard(std::chrono::seconds(30), QStringLiteral("The folder dialog with a stalled share"),
                              [share] { share->open(); });
    QVERIFY(window.answerDialog(
        [&](Form9& shown) {
            // F5 lists the drives again, the stalled share among them.
            QTest::keyClick(shown.DirTree1->treeView(), Qt::Key_F5);
            QTreeWidgetItem* stalled = driveNode(*shown.DirTree1, QLatin1Char('N'));
            QVERIFY(stalled);
            QCOMPARE(stalled->text(0), QStringLiteral("Not ready (N:)"));
            QVERIFY(clickFolder(shown, QLatin1Char('E'), {"Video"}));
            clickOK(shown);
        },
        [&] { QTest::mouseClick(form.cmdInput, Qt::LeftButton); }));
    guard.dismiss();
    share->open();

    QVERIFY2(!guard.fired(), "the folder dialog waited for the stalled share, not the bound");
    QCOMPARE(form.File1->Path(), QStringLiteral("E:\\Video"));
    QCOMPARE(window.boxes().boxes().size(), 0);
}

QTEST_MAIN(DialogKeysTest)
#include "tst_dialogkeys.moc"
