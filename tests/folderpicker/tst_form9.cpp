// The folder dialog on a real main window.
#include "DirTreeDriver.h"
#include "files/FilesWindow.h"
#include "folderpicker/DirTree.h"
#include "folderpicker/Form9.h"

#include "app/controls/FileListBox.h"

#include <QFrame>
#include <QPushButton>
#include <QtTest>

namespace {

// Creates the dialog at the first call and keeps it in form.form9, so later calls for the same
// window get the same object with its state. The form is handed over as parent, which ties the
// dialog's lifetime to the window.
Form9& dialogOf(Form1& form)
{
    if (!form.form9)
        form.form9 = new Form9(form);
    return *form.form9;
}

// Shows the dialog modally as the folder buttons do, answers it, and returns the folder
// the dialog gives back.
std::optional<QString> showAndAnswer(Form9& dialog, const std::function<void(Form9&)>& answer)
{
    // Stays without a value until askFolder returns. That keeps a dialog that never answered apart
    // from one that answered with an empty string: the two compare unequal.
    std::optional<QString> folder;
    if (!answerWhenShown([&dialog] { return &dialog; }, answer, [&] { folder = dialog.askFolder(); }))
        qWarning("the folder dialog was not shown");
    return folder;
}

} // namespace

// QtTest runs the private slots as tests, except that resizeTable_data supplies the rows for
// resizeTable. Each test builds its own FilesWindow, so no dialog carries over from one test to
// the next.
class Form9Test : public QObject {
    Q_OBJECT

private slots:
    void sizesStyleAndButtons();
    void resizeTable_data();
    void resizeTable();
    void loadListsTheDrives();
    void okWithoutAClickLeavesNoFolder();
    void okTakesTheClickedFolder();
    void cancelGivesTheProgramFolderWhateverWasClicked();
    void hiddenNotDestroyedAndShownAgainAsLeft();
    void emptyOutputListGetsTheInputFolder();
    void outputListWithAFolderKeepsIt();
    void releasedWithTheMainWindow();
};

void Form9Test::sizesStyleAndButtons()
{
    FilesWindow window;
    Form9& dialog = dialogOf(window.form());

    // One pixel is 15 twips, so a size that is no whole number of pixels can only be met
    // approximately: 234 pixels give 234 * 15 + 120 = 3630, which is 6 away from 3636.
    QVERIFY(qAbs(dialog.Width() - 3636) < 15);
    QVERIFY(qAbs(dialog.Height() - 4452) < 15);
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Window types share bits, Qt::Tool containing those of Qt::Window and Qt::Dialog, so the
    // masked type is compared whole instead of testing for a single bit.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.parentWidget(), &window.form());

    QCOMPARE(dialog.cmd[0]->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.cmd[1]->text(), QStringLiteral("Cancel"));
    // 1455 x 340 twips: 97 x 22.7 pixels.
    QCOMPARE(dialog.cmd[0]->size(), QSize(97, 23));
    QCOMPARE(dialog.cmd[1]->size(), QSize(97, 23));
    // The picture box lies behind the tree.
    QVERIFY(dialog.children().indexOf(dialog.Picture1) < dialog.children().indexOf(dialog.DirTree1));
}

void Form9Test::resizeTable_data()
{
    // The dialog is sized in pixels; Width and Height count 15 twips a pixel plus 120 and
    // 390 twips of frame. Positions are the table's twips to the nearest pixel: the tree
    // at -20 and the picture at -10 twips are both one pixel above the top edge.
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("twipSize");
    QTest::addColumn<QPoint>("ok");
    QTest::addColumn<QPoint>("cancel");
    QTest::addColumn<QRect>("tree");
    QTest::addColumn<QRect>("picture");
    // In pixels, the buttons keep their x and stay 22 above the dialog's height (271 - 22 = 249),
    // while the tree and picture are 3 wider and 20 shorter than the dialog (237 and 251).
    QTest::newRow("as created") << QSize(234, 271) << QSize(3630, 4455) << QPoint(133, 249) << QPoint(12, 249)
                                << QRect(0, -1, 237, 251) << QRect(0, -1, 237, 251);
    QTest::newRow("larger") << QSize(392, 474) << QSize(6000, 7500) << QPoint(133, 452) << QPoint(12, 452)
                            << QRect(0, -1, 395, 454) << QRect(0, -1, 395, 454);
    // OK stays at x = 133 although the dialog is only 92 wide: narrowing does not move the buttons
    // sideways.
    QTest::newRow("narrow") << QSize(92, 174) << QSize(1500, 3000) << QPoint(133, 152) << QPoint(12, 152)
                            << QRect(0, -1, 95, 154) << QRect(0, -1, 95, 154);
    // 600 - 715 = -115 twips put the buttons 8 pixels above the top; the tree and the
    // picture keep no height.
    QTest::newRow("below 715 twips high") << QSize(234, 14) << QSize(3630, 600) << QPoint(133, -8) << QPoint(12, -8)
                                          << QRect(0, -1, 237, 0) << QRect(0, -1, 237, 0);
}

void Form9Test::resizeTable()
{
    QFETCH(QSize, pixels);
    QFETCH(QSize, twipSize);
    FilesWindow window;
    Form9& dialog = dialogOf(window.form());
    // Shown before resizing, because Qt holds back the resize event of a hidden widget until it is
    // shown, and the controls would still be at their old places in the checks below.
    dialog.show();
    dialog.resize(pixels);
    // Also proves that no minimum size stopped the resize, which matters for the row only 14
    // pixels high.
    QCOMPARE(dialog.size(), pixels);
    QCOMPARE(QSize(dialog.Width(), dialog.Height()), twipSize);

    QTEST(dialog.cmd[0]->pos(), "ok");
    QTEST(dialog.cmd[1]->pos(), "cancel");
    QTEST(dialog.DirTree1->geometry(), "tree");
    QTEST(dialog.Picture1->geometry(), "picture");
    // The inner view's geometry is relative to DirTree1, so filling it means starting at (0, 0)
    // even though the tree itself sits at y = -1.
    QCOMPARE(dialog.DirTree1->treeView()->geometry(), QRect(QPoint(0, 0), dialog.DirTree1->size()));
    dialog.hide();
}

void Form9Test::loadListsTheDrives()
{
    FilesWindow window;
    // Added before the dialog exists: the test never shows the dialog and looks for the nodes as
    // soon as dialogOf returns.
    window.addDrive(QLatin1Char('E'), QStringLiteral("cdrom"));
    Form9& dialog = dialogOf(window.form());
    QVERIFY(driveNode(*dialog.DirTree1, QLatin1Char('C')));
    // Ends the test when the node is missing, so the next line can dereference it.
    QVERIFY(driveNode(*dialog.DirTree1, QLatin1Char('E')));
    QCOMPARE(driveNode(*dialog.DirTree1, QLatin1Char('E'))->data(0, DirTree::PictureRole).toString(), QStringLiteral("cd"));
}

void Form9Test::okWithoutAClickLeavesNoFolder()
{
    FilesWindow window;
    window.form().Module1.strFolder = QStringLiteral("C:\\Before\\");
    Form9& dialog = dialogOf(window.form());
    // Expects an optional that holds an empty string, meaning OK was answered with no folder, not
    // an optional without a value.
    QCOMPARE(showAndAnswer(dialog, clickOK), std::optional<QString>(QString()));
    // The dialog answers its caller; the window's value is the caller's to set.
    QCOMPARE(window.form().Module1.strFolder, QStringLiteral("C:\\Before\\"));
    QVERIFY(dialog.isHidden());
}

void Form9Test::okTakesTheClickedFolder()
{
    FilesWindow window;
    // The host folder is "my CLIPS" but is clicked below as "My Clips": the tree shows a recased
    // name, while the answer must keep the spelling on disk.
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Video/my CLIPS"));
    Form9& dialog = dialogOf(window.form());
    // QVERIFY returns without a value from the function it stands in, so a lambda using it must
    // return void.
    const auto chosen = showAndAnswer(dialog, [](Form9& shown) {
        QVERIFY(clickFolder(shown, QLatin1Char('E'), {"Video", "My Clips"}));
        clickOK(shown);
    });
    QCOMPARE(chosen, std::optional<QString>(QStringLiteral("E:\\Video\\my CLIPS\\")));
}

void Form9Test::cancelGivesTheProgramFolderWhateverWasClicked()
{
    FilesWindow window;
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Video"));
    Form9& dialog = dialogOf(window.form());
    const auto chosen = showAndAnswer(dialog, [](Form9& shown) {
        QVERIFY(clickFolder(shown, QLatin1Char('E'), {"Video"}));
        clickCancel(shown);
    });
    // The clicked E:\Video plays no part in the answer, and unlike a folder taken with OK this
    // path has no closing backslash.
    QCOMPARE(chosen, std::optional<QString>(QStringLiteral("C:\\Program Files\\Vidmora")));
    QVERIFY(dialog.isHidden());
}

void Form9Test::hiddenNotDestroyedAndShownAgainAsLeft()
{
    FilesWindow window;
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Video/Clips"));
    Form9& dialog = dialogOf(window.form());
    // Turns null if the dialog is destroyed, which a plain reference could not show.
    QPointer<Form9> alive(&dialog);
    showAndAnswer(dialog, [](Form9& shown) {
        QVERIFY(clickFolder(shown, QLatin1Char('E'), {"Video", "Clips"}));
        clickOK(shown);
    });
    QApplication::processEvents();
    QVERIFY(alive);
    QVERIFY(dialog.isHidden());

    // A folder made meanwhile does not appear: the tree is kept, not loaded again.
    QDir().mkpath(window.form().services().drives->toHostPath(QStringLiteral("E:\\")) + QStringLiteral("/Audio"));
    QString pathWhenShownAgain;
    QStringList driveChildren;
    // Records what the tree holds before anything is clicked, then answers OK without choosing, so
    // the answer can only come from the first showing.
    const auto chosen = showAndAnswer(dialog, [&](Form9& shown) {
        pathWhenShownAgain = shown.DirTree1->path();
        driveChildren = childTexts(driveNode(*shown.DirTree1, QLatin1Char('E')));
        clickOK(shown);
    });
    QCOMPARE(pathWhenShownAgain, QStringLiteral("E:\\Video\\Clips\\"));
    QCOMPARE(driveChildren, QStringList{"Video"});
    QCOMPARE(chosen, std::optional<QString>(QStringLiteral("E:\\Video\\Clips\\")));
}

void Form9Test::emptyOutputListGetsTheInputFolder()
{
    FilesWindow window;
    const QString host = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(host + QStringLiteral("/In"), {"a.vob"});
    window.form().File1->setPath(QStringLiteral("E:\\In"));
    QCOMPARE(window.form().File2->Path(), QString());

    Form9& dialog = dialogOf(window.form());
    // Answered with Cancel, so the output list must get its folder without an OK.
    showAndAnswer(dialog, clickCancel);
    QCOMPARE(window.form().File2->Path(), QStringLiteral("E:\\In"));
}

void Form9Test::outputListWithAFolderKeepsIt()
{
    FilesWindow window;
    const QString host = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    QDir().mkpath(host + QStringLiteral("/In"));
    QDir().mkpath(host + QStringLiteral("/Out"));
    window.form().File1->setPath(QStringLiteral("E:\\In"));
    window.form().File2->setPath(QStringLiteral("E:\\Out"));

    Form9& dialog = dialogOf(window.form());
    // OK is answered without a click, and the two lists hold different folders, so a copy of the
    // input folder would show.
    showAndAnswer(dialog, clickOK);
    QCOMPARE(window.form().File2->Path(), QStringLiteral("E:\\Out"));
}

void Form9Test::releasedWithTheMainWindow()
{
    // Declared outside the block so that it outlives the window and can be asked afterwards.
    QPointer<Form9> dialog;
    {
        FilesWindow window;
        dialog = &dialogOf(window.form());
        showAndAnswer(*dialog, clickOK);
        // Shows that answering did not already destroy the dialog, so the null pointer below is
        // due to the window's end.
        QVERIFY(dialog);
    }
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(Form9Test)
#include "tst_form9.moc"
