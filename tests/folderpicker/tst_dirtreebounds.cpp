// The tree on big folders, symlinks that lead back up, a drive that does not answer, and
// the keyboard.
#include "DirTreeDriver.h"
#include "StalledShare.h"
#include "TempDrives.h"
#include "helpers/HangGuard.h"
#include "folderpicker/DirTree.h"
#include "folderpicker/FolderSource.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

using moratest::HangGuard;
using namespace std::chrono_literals;

namespace {

int depthBelow(const QTreeWidgetItem* node)
{
    int deepest = 0;
    for (int i = 0; i < node->childCount(); ++i)
        deepest = qMax(deepest, 1 + depthBelow(node->child(i)));
    return deepest;
}

int nodesBelow(const QTreeWidgetItem* node)
{
    int count = node->childCount();
    for (int i = 0; i < node->childCount(); ++i)
        count += nodesBelow(node->child(i));
    return count;
}

} // namespace

class DirTreeBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void starOpensOnlyWhatIsListed();
    void expandListsOneLevelOnly();
    void stalledDriveIsNotReadyAndTheRestIsUsable_data();
    void stalledDriveIsNotReadyAndTheRestIsUsable();
    void stalledDriveAnswersWhenClickedLater();
    void keysMoveThePathAsClicksDo();
};

void DirTreeBoundsTest::starOpensOnlyWhatIsListed()
{
    TempDrives drives;
    const QString root = drives.folder(QStringLiteral("d"));
    for (int i = 0; i < 2000; ++i)
        QDir().mkpath(root + QStringLiteral("/Big/f%1/inner").arg(i, 4, 10, QLatin1Char('0')));
    // A folder that leads back to the drive's root: walked into, it never ends.
    std::filesystem::create_directory_symlink(root.toStdString(), (root + QStringLiteral("/Loop")).toStdString());
    drives.addDrive(QLatin1Char('D'), root, QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map, ShownTree::Listing::Later);
    shown.tree.GoList();

    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    QVERIFY(drive);
    drive->setExpanded(true);
    QTreeWidgetItem* loop = childByText(drive, QStringLiteral("Loop"));
    QVERIFY(loop);
    // The symlinked folder is shown with its own folders, one level down.
    QCOMPARE(childTexts(loop), (QStringList{"Big", "Loop"}));
    const int listedBefore = nodesBelow(drive);
    shown.view()->setCurrentItem(drive);
    const QString pathBefore = shown.tree.path();

    bool ticked = false;
    QTimer::singleShot(0, this, [&] { ticked = true; });
    shown.view()->setFocus();
    {
        // A walk into the loop would never end: the guard ends the test program then. What
        // shows that the key stays within what is listed is the count of nodes below.
        HangGuard guard(60s, QStringLiteral("The \"*\" key on a drive with a folder that leads back up"));
        QTest::keyClick(shown.view(), Qt::Key_Asterisk);
    }
    // The event loop runs again after the key.
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 10000);

    // What was listed is open; nothing more was listed.
    QCOMPARE(nodesBelow(drive), listedBefore);
    QVERIFY(drive->isExpanded());
    QVERIFY(childByText(drive, QStringLiteral("Big"))->isExpanded());
    QVERIFY(loop->isExpanded());
    QVERIFY(!childByText(loop, QStringLiteral("Loop"))->isExpanded());
    QCOMPARE(depthBelow(drive), 2);
    QCOMPARE(shown.tree.path(), pathBefore);
}

void DirTreeBoundsTest::expandListsOneLevelOnly()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Video/One/Deep/Deeper"));
    const QString root = drives.path() + QStringLiteral("/d");
    std::filesystem::create_directory_symlink(root.toStdString(), (root + QStringLiteral("/Video/Up")).toStdString());
    drives.addDrive(QLatin1Char('D'), root, QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map, ShownTree::Listing::Later);
    shown.tree.GoList();

    QTreeWidgetItem* video = childByText(driveNode(shown.tree, QLatin1Char('D')), QStringLiteral("Video"));
    clickNode(shown.view(), video);
    video->setExpanded(true);
    // The children's own folders are known, so the tree shows which expand; no deeper.
    QTreeWidgetItem* one = childByText(video, QStringLiteral("One"));
    QCOMPARE(childTexts(one), QStringList{"Deep"});
    QCOMPARE(childByText(one, QStringLiteral("Deep"))->childCount(), 0);
    QCOMPARE(childTexts(childByText(video, QStringLiteral("Up"))), QStringList{"Video"});
    QCOMPARE(childByText(childByText(video, QStringLiteral("Up")), QStringLiteral("Video"))->childCount(), 0);
}

void DirTreeBoundsTest::stalledDriveIsNotReadyAndTheRestIsUsable_data()
{
    QTest::addColumn<bool>("stallType");
    QTest::newRow("root listing stalls") << false;
    QTest::newRow("even the drive type stalls") << true;
}

void DirTreeBoundsTest::stalledDriveIsNotReadyAndTheRestIsUsable()
{
    QFETCH(bool, stallType);
    TempDrives drives;
    drives.folder(QStringLiteral("e/Video"));
    drives.addDrive(QLatin1Char('E'), drives.path() + QStringLiteral("/e"), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map, ShownTree::Listing::Later);
    const auto share = std::make_shared<StalledShare>(hostFolderSource(*map), QLatin1Char('N'), stallType);
    shown.tree.setFolderSource(share);
    const std::chrono::milliseconds answerBound(300);
    shown.tree.setAnswerBound(answerBound);

    // The stalled share does not answer while the listing could wait for it: the listing
    // waits the bound and no longer. Should it wait for the answer instead, the guard lets
    // the share answer after far longer than the bound, and the drive shows as answered.
    // Meanwhile the window's thread goes on with its events: a timer due at once fires
    // before the listing returns.
    bool timerFiredDuringTheListing = false;
    QTimer::singleShot(0, this, [&] { timerFiredDuringTheListing = true; });
    {
        HangGuard guard(30s, QStringLiteral("The listing of the drives"), [share] { share->open(); });
        shown.tree.GoList();
        guard.dismiss();
        QVERIFY2(!guard.fired(), "the listing waited for the stalled share, not the bound");
    }
    QVERIFY2(timerFiredDuringTheListing, "the window's thread was blocked while the drives answered");

    QTreeWidgetItem* stalled = driveNode(shown.tree, QLatin1Char('N'));
    QVERIFY(stalled);
    QCOMPARE(stalled->text(0), QStringLiteral("Not ready (N:)"));
    QVERIFY(stalled->data(0, DirTree::NotReadyRole).toBool());
    QCOMPARE(stalled->childCount(), 0);
    QCOMPARE(stalled->data(0, DirTree::PictureRole).toString(), stallType ? QStringLiteral("unknown") : QStringLiteral("remote"));

    // The other drives are listed and answer clicks.
    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('E'));
    QVERIFY(drive);
    QCOMPARE(childTexts(drive), QStringList{"Video"});
    clickNode(shown.view(), childByText(drive, QStringLiteral("Video")));
    QCOMPARE(shown.tree.path(), QStringLiteral("E:\\Video\\"));

    // A click on the stalled drive waits once more at most the bound, then still chooses it.
    QSignalSpy clicks(&shown.tree, &DirTree::Click);
    {
        HangGuard guard(30s, QStringLiteral("A click on the stalled drive"), [share] { share->open(); });
        clickNode(shown.view(), stalled);
        guard.dismiss();
        QVERIFY2(!guard.fired(), "the click waited for the stalled share, not the bound");
    }
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(shown.tree.path(), QStringLiteral("N:\\"));
    QVERIFY(stalled->data(0, DirTree::NotReadyRole).toBool());
    share->open();
}

void DirTreeBoundsTest::stalledDriveAnswersWhenClickedLater()
{
    TempDrives drives;
    const auto map = drives.map();
    ShownTree shown(*map, ShownTree::Listing::Later);
    const auto share = std::make_shared<StalledShare>(hostFolderSource(*map), QLatin1Char('N'), false);
    shown.tree.setFolderSource(share);
    shown.tree.setAnswerBound(std::chrono::milliseconds(200));
    shown.tree.GoList();
    QTreeWidgetItem* stalled = driveNode(shown.tree, QLatin1Char('N'));
    QVERIFY(stalled);

    // The share comes back: the next click asks again and shows it as it is.
    share->open();
    shown.tree.setAnswerBound(std::chrono::milliseconds(5000));
    clickNode(shown.view(), stalled);
    QCOMPARE(stalled->text(0), QStringLiteral("Share (N:)"));
    QVERIFY(!stalled->data(0, DirTree::NotReadyRole).toBool());
    QCOMPARE(childTexts(stalled), QStringList{"Films"});
    QCOMPARE(shown.tree.path(), QStringLiteral("N:\\"));
}

void DirTreeBoundsTest::keysMoveThePathAsClicksDo()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Audio"));
    drives.folder(QStringLiteral("d/Video/Clips"));
    drives.addDrive(QLatin1Char('D'), drives.path() + QStringLiteral("/d"), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map, ShownTree::Listing::Later);
    shown.tree.GoList();
    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    clickNode(shown.view(), drive);
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\"));

    QStringList paths;
    connect(&shown.tree, &DirTree::Click, this, [&] { paths.append(shown.tree.path()); });
    shown.view()->setFocus();

    // Right opens the drive (its expand step: each child, then the drive), Down moves to
    // the first folder, Down again to the next, Left back up to the drive.
    QTest::keyClick(shown.view(), Qt::Key_Right);
    QCOMPARE(paths, (QStringList{"D:\\Audio\\", "D:\\Video\\", "D:\\"}));
    paths.clear();
    QTest::keyClick(shown.view(), Qt::Key_Down);
    QCOMPARE(paths, QStringList{"D:\\Audio\\"});
    QTest::keyClick(shown.view(), Qt::Key_Down);
    QCOMPARE(paths, (QStringList{"D:\\Audio\\", "D:\\Video\\"}));
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\Video\\"));
    QTest::keyClick(shown.view(), Qt::Key_Left);
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\"));
    QCOMPARE(paths.size(), 3);
}

QTEST_MAIN(DirTreeBoundsTest)
#include "tst_dirtreebounds.moc"
