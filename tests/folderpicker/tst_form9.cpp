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

Form9& dialogOf(Form1& form)
{
    if (!form.form9)
        form.form9 = new Form9(form);
    return *form.form9;
}

// Shows the dialog modally as the folder buttons do, and answers it.
void showAndAnswer(Form9& dialog, const std::function<void(Form9&)>& answer)
{
    QTimer::singleShot(0, &dialog, [&dialog, answer] { answer(dialog); });
    dialog.exec();
}

} // namespace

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

    QVERIFY(qAbs(dialog.Width() - 3636) < 15);
    QVERIFY(qAbs(dialog.Height() - 4452) < 15);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.parentWidget(), &window.form());

    QCOMPARE(dialog.cmd[0]->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.cmd[1]->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.cmd[0]->size(), QSize(twips(1455), twips(340)));
    QCOMPARE(dialog.cmd[1]->size(), QSize(twips(1455), twips(340)));
    // The picture box lies behind the tree.
    QVERIFY(dialog.children().indexOf(dialog.Picture1) < dialog.children().indexOf(dialog.DirTree1));
}

void Form9Test::resizeTable_data()
{
    QTest::addColumn<QSize>("twipSize");
    QTest::newRow("as created") << QSize(3636, 4452);
    QTest::newRow("larger") << QSize(6000, 7500);
    QTest::newRow("narrow") << QSize(1500, 3000);
    QTest::newRow("below 715 twips high") << QSize(3636, 600);
}

void Form9Test::resizeTable()
{
    QFETCH(QSize, twipSize);
    FilesWindow window;
    Form9& dialog = dialogOf(window.form());
    dialog.show();
    dialog.resize(twips(twipSize.width() - 120), twips(twipSize.height() - 390));
    const int w = dialog.Width();
    const int h = dialog.Height();
    QVERIFY(qAbs(w - twipSize.width()) < 15 && qAbs(h - twipSize.height()) < 15);

    QCOMPARE(dialog.cmd[0]->pos(), QPoint(twips(2000), twips(h - 715)));
    QCOMPARE(dialog.cmd[1]->pos(), QPoint(twips(175), twips(h - 715)));
    QCOMPARE(dialog.DirTree1->geometry(), QRect(0, twips(-20), qMax(0, twips(w - 75)), qMax(0, twips(h - 695))));
    QCOMPARE(dialog.Picture1->geometry(), QRect(0, twips(-10), qMax(0, twips(w - 75)), qMax(0, twips(h - 695))));
    QCOMPARE(dialog.DirTree1->treeView()->geometry(), QRect(QPoint(0, 0), dialog.DirTree1->size()));
    if (h < 715)
        QVERIFY(dialog.cmd[0]->y() < 0 && dialog.cmd[1]->y() < 0);
    dialog.hide();
}

void Form9Test::loadListsTheDrives()
{
    FilesWindow window;
    window.addDrive(QLatin1Char('E'), QStringLiteral("cdrom"));
    Form9& dialog = dialogOf(window.form());
    QVERIFY(driveNode(*dialog.DirTree1, QLatin1Char('C')));
    QVERIFY(driveNode(*dialog.DirTree1, QLatin1Char('E')));
    QCOMPARE(driveNode(*dialog.DirTree1, QLatin1Char('E'))->data(0, DirTree::PictureRole).toString(), QStringLiteral("cd"));
}

void Form9Test::okWithoutAClickLeavesNoFolder()
{
    FilesWindow window;
    window.form().Module1.strFolder = QStringLiteral("C:\\Before\\");
    Form9& dialog = dialogOf(window.form());
    showAndAnswer(dialog, clickOK);
    QCOMPARE(window.form().Module1.strFolder, QString());
    QVERIFY(dialog.isHidden());
}

void Form9Test::okTakesTheClickedFolder()
{
    FilesWindow window;
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Video/my CLIPS"));
    Form9& dialog = dialogOf(window.form());
    showAndAnswer(dialog, [](Form9& shown) {
        QVERIFY(clickFolder(shown, QLatin1Char('E'), {"Video", "My Clips"}));
        clickOK(shown);
    });
    QCOMPARE(window.form().Module1.strFolder, QStringLiteral("E:\\Video\\my CLIPS\\"));
}

void Form9Test::cancelGivesTheProgramFolderWhateverWasClicked()
{
    FilesWindow window;
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Video"));
    Form9& dialog = dialogOf(window.form());
    showAndAnswer(dialog, [](Form9& shown) {
        QVERIFY(clickFolder(shown, QLatin1Char('E'), {"Video"}));
        clickCancel(shown);
    });
    QCOMPARE(window.form().Module1.strFolder, QStringLiteral("C:\\Program Files\\Vidmora"));
    QVERIFY(dialog.isHidden());
}

void Form9Test::hiddenNotDestroyedAndShownAgainAsLeft()
{
    FilesWindow window;
    QDir().mkpath(window.addDrive(QLatin1Char('E'), QStringLiteral("fixed")) + QStringLiteral("/Video/Clips"));
    Form9& dialog = dialogOf(window.form());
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
    showAndAnswer(dialog, [&](Form9& shown) {
        pathWhenShownAgain = shown.DirTree1->path();
        driveChildren = childTexts(driveNode(*shown.DirTree1, QLatin1Char('E')));
        clickOK(shown);
    });
    QCOMPARE(pathWhenShownAgain, QStringLiteral("E:\\Video\\Clips\\"));
    QCOMPARE(driveChildren, QStringList{"Video"});
    QCOMPARE(window.form().Module1.strFolder, QStringLiteral("E:\\Video\\Clips\\"));
}

void Form9Test::emptyOutputListGetsTheInputFolder()
{
    FilesWindow window;
    const QString host = window.addDrive(QLatin1Char('E'), QStringLiteral("fixed"));
    FilesWindow::makeFiles(host + QStringLiteral("/In"), {"a.vob"});
    window.form().File1->setPath(QStringLiteral("E:\\In"));
    QCOMPARE(window.form().File2->Path(), QString());

    Form9& dialog = dialogOf(window.form());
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
    showAndAnswer(dialog, clickOK);
    QCOMPARE(window.form().File2->Path(), QStringLiteral("E:\\Out"));
}

void Form9Test::releasedWithTheMainWindow()
{
    QPointer<Form9> dialog;
    {
        FilesWindow window;
        dialog = &dialogOf(window.form());
        showAndAnswer(*dialog, clickOK);
        QVERIFY(dialog);
    }
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(Form9Test)
#include "tst_form9.moc"
