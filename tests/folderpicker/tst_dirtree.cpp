// The drive and folder tree over temporary drives.
#include "DirTreeDriver.h"
#include "TempDrives.h"
#include "folderpicker/DirTree.h"
#include "folderpicker/ProperCase.h"
#include "platform/host/FileSystemObject.h"
#include "helpers/ReadOnlyFolder.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Both overloads convert to one pixel format, because QImage's comparison depends on the format as
// well as on the pixels. An icon's rendering can then be compared directly with a picture from the
// image list.
QImage imageOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage imageOf(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Each test builds its own drives, map and tree, in that order, so nothing carries over between
// tests. As locals they are destroyed in reverse: the tree goes before the map it was built over,
// and the map before the temporary folders. Qt Test runs a slot ending in _data first and then
// calls its partner once per row.
class DirTreeTest : public QObject {
    Q_OBJECT

private slots:
    void picturesAreEightDistinctDrawings();
    void driveNodes_data();
    void driveNodes();
    void drivesInLetterOrderAndMissingRootsLeftOut();
    void removableDriveIsListedOnItsFirstClick();
    void secondClickDoesNotListAgain();
    void folderWithoutChildrenIsListedOnAClick();
    void driveWithoutFoldersGivesItsRoot();
    void expandClicksEveryChildAndThenTheNode();
    void f5ShowsOnlyDrivesAndTheFirstLevelAgain();
    void displayIsProperCasedWhilePathNamesTheRealFolder();
    void foldersSortedIgnoringCase();
    void labelWithColonStillGivesTheDrivePath();
    void unreadableFolderGetsNoChildrenButIsStillChosen();
    void properCaseRules_data();
    void properCaseRules();
};

void DirTreeTest::picturesAreEightDistinctDrawings()
{
    const ImageList pictures;
    const QStringList keys = {"unknown", "fixed", "ram", "remove", "cd", "folder", "open", "remote"};
    // Comparing lists checks the order of the keys as well as their names.
    QCOMPARE(pictures.keys(), keys);
    QList<QImage> seen;
    for (const QString& key : keys) {
        const QImage image = imageOf(pictures.picture(key));
        QCOMPARE(image.size(), QSize(16, 16));
        // Each image is compared with all those before it, so by the end every pair has been
        // checked.
        QVERIFY2(!seen.contains(image), qPrintable(key + " looks like another picture"));
        QVERIFY2(image != QImage(16, 16, image.format()), qPrintable(key + " is blank"));
        seen.append(image);
    }
    // A key that is not in the list gives a null picture rather than a substitute.
    QVERIFY(pictures.picture(QStringLiteral("none")).isNull());
}

void DirTreeTest::driveNodes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("children");

    const QStringList none;
    // The drive has the same folders as in the other rows and a label too, yet the node shows
    // neither: a removable drive is not read until it is clicked.
    QTest::newRow("removable") << "removable" << "FLOPPY" << "(G:)" << "remove" << none;
    QTest::newRow("fixed") << "fixed" << "DATA" << "Data (G:)" << "fixed" << QStringList{"Sub One", "Video"};
    QTest::newRow("network") << "network" << "team SHARE" << "Team Share (G:)" << "remote" << QStringList{"Sub One", "Video"};
    // An underscore does not start a new word, so DVD_VIDEO becomes Dvd_video, while the blank in
    // "team SHARE" above gives two capitals.
    QTest::newRow("cd-rom") << "cdrom" << "DVD_VIDEO" << "Dvd_video (G:)" << "cd" << QStringList{"Sub One", "Video"};
    QTest::newRow("ram disk") << "ram" << "RAMDISK" << "Ramdisk (G:)" << "ram" << QStringList{"Sub One", "Video"};
    QTest::newRow("type not determined") << "unknown" << "odd one" << "Odd One (G:)" << "unknown" << QStringList{"Sub One", "Video"};
}

void DirTreeTest::driveNodes()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, picture);
    QFETCH(QStringList, children);

    TempDrives drives;
    const QString root = drives.folder(QStringLiteral("g"));
    // The clips folder puts something on the second level; without it, the check below that the
    // children have no children would prove nothing.
    drives.folder(QStringLiteral("g/video/clips"));
    drives.folder(QStringLiteral("g/sub ONE"));
    drives.addDrive(QLatin1Char('G'), root, type, label);
    const auto map = drives.map();
    ShownTree shown(*map);

    QTreeWidgetItem* node = driveNode(shown.tree, QLatin1Char('G'));
    QVERIFY(node);
    // The key is "root" plus the letter's character code, and G is 71.
    QCOMPARE(node->data(0, DirTree::KeyRole).toString(), QStringLiteral("root71"));
    QCOMPARE(node->text(0), text);
    QCOMPARE(node->data(0, DirTree::PictureRole).toString(), picture);
    // The role only names the picture, so the icon is rendered as well to show that this picture
    // is the one drawn.
    QCOMPARE(imageOf(node->icon(0)), imageOf(shown.tree.img().picture(picture)));
    QCOMPARE(childTexts(node), children);
    // Only the first level is listed at load.
    for (int i = 0; i < node->childCount(); ++i)
        QCOMPARE(node->child(i)->childCount(), 0);
    QCOMPARE(shown.tree.List1()->count(), 0);
    QVERIFY(shown.tree.List1()->isHidden());
    // Listing the drives chooses none of them: the path stays empty until a click or an expand
    // step sets it.
    QCOMPARE(shown.tree.path(), QString());
}

// The drives are added out of order, as M, E, H, K. C: and Z: come with TempDrives, so the
// expected keys are C (67), E (69), M (77) and Z (90).
void DirTreeTest::drivesInLetterOrderAndMissingRootsLeftOut()
{
    TempDrives drives;
    drives.addDrive(QLatin1Char('M'), drives.folder(QStringLiteral("m")), QStringLiteral("fixed"));
    drives.addDrive(QLatin1Char('E'), drives.folder(QStringLiteral("e")), QStringLiteral("ram"));
    // The path is put together by hand because folder() would create the directory. H: and K:
    // therefore have entries in the drives file but no root on disk, and must get no node,
    // whatever their type.
    drives.addDrive(QLatin1Char('H'), drives.path() + QStringLiteral("/gone"), QStringLiteral("fixed"));
    drives.addDrive(QLatin1Char('K'), drives.path() + QStringLiteral("/gone too"), QStringLiteral("ram"));
    const auto map = drives.map();
    ShownTree shown(*map);

    QStringList keys;
    for (int i = 0; i < shown.view()->topLevelItemCount(); ++i)
        keys.append(shown.view()->topLevelItem(i)->data(0, DirTree::KeyRole).toString());
    QCOMPARE(keys, (QStringList{"root67", "root69", "root77", "root90"}));
}

void DirTreeTest::removableDriveIsListedOnItsFirstClick()
{
    TempDrives drives;
    drives.folder(QStringLiteral("a/Docs"));
    drives.addDrive(QLatin1Char('A'), drives.folder(QStringLiteral("a")), QStringLiteral("removable"));
    const auto map = drives.map();
    ShownTree shown(*map);
    QSignalSpy clicks(&shown.tree, &DirTree::Click);

    QTreeWidgetItem* floppy = driveNode(shown.tree, QLatin1Char('A'));
    QVERIFY(floppy);
    QCOMPARE(floppy->text(0), QStringLiteral("(A:)"));
    QCOMPARE(floppy->childCount(), 0);

    // This one click has to do three things: list the drive, set the path and raise Click once.
    // Listing the drive must not raise further clicks for the children it finds.
    clickNode(shown.view(), floppy);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(shown.tree.path(), QStringLiteral("A:\\"));
    QCOMPARE(childTexts(floppy), QStringList{"Docs"});
}

void DirTreeTest::secondClickDoesNotListAgain()
{
    TempDrives drives;
    drives.folder(QStringLiteral("a/Docs"));
    drives.addDrive(QLatin1Char('A'), drives.folder(QStringLiteral("a")), QStringLiteral("removable"));
    const auto map = drives.map();
    ShownTree shown(*map);
    QSignalSpy clicks(&shown.tree, &DirTree::Click);
    QTreeWidgetItem* floppy = driveNode(shown.tree, QLatin1Char('A'));

    clickNode(shown.view(), floppy);
    QCOMPARE(childTexts(floppy), QStringList{"Docs"});

    // The second click finds children present and lists nothing; F5 would show the new one.
    drives.folder(QStringLiteral("a/Later"));
    // The pause keeps the two clicks from counting as a double click. That would expand the drive,
    // and the expand step would click Docs and the drive again, so the count of two below would no
    // longer hold.
    clickNode(shown.view(), floppy, true);
    QCOMPARE(childTexts(floppy), QStringList{"Docs"});
    QCOMPARE(shown.tree.path(), QStringLiteral("A:\\"));
    QCOMPARE(clicks.count(), 2);
}

void DirTreeTest::folderWithoutChildrenIsListedOnAClick()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Video"));
    drives.addDrive(QLatin1Char('D'), drives.folder(QStringLiteral("d")), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map);

    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    // The drive is expanded while Video is still empty, because the expand step clicks each child
    // and so lists it. Had New been created earlier, or the expanding been left to clickNode,
    // Video would already have New before the click under test.
    drive->setExpanded(true);
    QTreeWidgetItem* video = childByText(drive, QStringLiteral("Video"));
    QCOMPARE(video->childCount(), 0);

    drives.folder(QStringLiteral("d/Video/New"));
    clickNode(shown.view(), video);
    QCOMPARE(childTexts(video), QStringList{"New"});
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\Video\\"));
}

void DirTreeTest::driveWithoutFoldersGivesItsRoot()
{
    TempDrives drives;
    // The root holds a file and no folder. The file must not become a node, so the drive stays
    // without children, and a click on it still has to give its root as the path.
    TempDrives::touch(drives.folder(QStringLiteral("e")) + QStringLiteral("/only a file.vob"));
    drives.addDrive(QLatin1Char('E'), drives.path() + QStringLiteral("/e"), QStringLiteral("cdrom"), QStringLiteral("DISC"));
    const auto map = drives.map();
    ShownTree shown(*map);
    QSignalSpy clicks(&shown.tree, &DirTree::Click);

    QTreeWidgetItem* disc = driveNode(shown.tree, QLatin1Char('E'));
    QVERIFY(disc);
    clickNode(shown.view(), disc);
    QCOMPARE(shown.tree.path(), QStringLiteral("E:\\"));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(disc->childCount(), 0);
}

void DirTreeTest::expandClicksEveryChildAndThenTheNode()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Video/One/Deep"));
    drives.folder(QStringLiteral("d/Video/Two"));
    drives.folder(QStringLiteral("d/Video/Three/Deeper"));
    drives.addDrive(QLatin1Char('D'), drives.folder(QStringLiteral("d")), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map);

    QTreeWidgetItem* video = childByText(driveNode(shown.tree, QLatin1Char('D')), QStringLiteral("Video"));
    QVERIFY(video);
    // Scrolling to Video expands D: first, which raises clicks of its own. The recording below is
    // connected only afterwards, so it sees nothing but the expand step of Video.
    clickNode(shown.view(), video);
    QCOMPARE(childTexts(video), (QStringList{"One", "Three", "Two"}));

    QStringList pathsAtEachClick;
    // The path is read while the signal is being delivered, which shows that it is already up to
    // date when Click reaches a listener.
    connect(&shown.tree, &DirTree::Click, this, [&] { pathsAtEachClick.append(shown.tree.path()); });
    video->setExpanded(true);

    // The children are clicked in display order and the expanded node last. That last click is
    // what leaves the path and the current item on Video instead of on its last child.
    QCOMPARE(pathsAtEachClick, (QStringList{"D:\\Video\\One\\", "D:\\Video\\Three\\", "D:\\Video\\Two\\", "D:\\Video\\"}));
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\Video\\"));
    QCOMPARE(shown.view()->currentItem(), video);
    QVERIFY(video->isSelected());
    // Each child now knows its own folders, so the tree can show which expand further.
    QCOMPARE(childTexts(childByText(video, QStringLiteral("One"))), QStringList{"Deep"});
    QCOMPARE(childTexts(childByText(video, QStringLiteral("Three"))), QStringList{"Deeper"});
    QCOMPARE(childByText(video, QStringLiteral("Two"))->childCount(), 0);
}

void DirTreeTest::f5ShowsOnlyDrivesAndTheFirstLevelAgain()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Video/One/Deep"));
    drives.addDrive(QLatin1Char('D'), drives.folder(QStringLiteral("d")), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map);

    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    drive->setExpanded(true);
    // This expand step clicks One and so lists Deep, which gives the tree a third and fourth level
    // for F5 to drop.
    childByText(drive, QStringLiteral("Video"))->setExpanded(true);
    QCOMPARE(childByText(childByText(drive, QStringLiteral("Video")), QStringLiteral("One"))->childCount(), 1);
    // Created after the listing, so Audio can appear only if F5 reads the disk again.
    drives.folder(QStringLiteral("d/Audio"));

    shown.view()->setFocus();
    QTest::keyClick(shown.view(), Qt::Key_F5);

    // Looked up again by key, because relisting may have deleted the item the old pointer refers
    // to.
    drive = driveNode(shown.tree, QLatin1Char('D'));
    QVERIFY(drive);
    QCOMPARE(childTexts(drive), (QStringList{"Audio", "Video"}));
    // One still exists on disk, but Video is back to its state after loading: shown, with its own
    // folders not listed.
    QCOMPARE(childByText(drive, QStringLiteral("Video"))->childCount(), 0);
    QVERIFY(!drive->isExpanded());
}

void DirTreeTest::displayIsProperCasedWhilePathNamesTheRealFolder()
{
    TempDrives drives;
    // The host is case sensitive: both folders exist side by side.
    drives.folder(QStringLiteral("d/my CLIPS/x"));
    drives.folder(QStringLiteral("d/MY clips"));
    drives.addDrive(QLatin1Char('D'), drives.folder(QStringLiteral("d")), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map);
    // Reads folders through the same map but independently of the tree, to check that the paths
    // the tree gives lead to the right folders.
    const FileSystemObject fso(*map);

    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    // Both names are displayed alike, so the nodes can be told apart only by index, not by their
    // text.
    QCOMPARE(childTexts(drive), (QStringList{"My Clips", "My Clips"}));

    QStringList paths;
    for (int i = 0; i < drive->childCount(); ++i) {
        clickNode(shown.view(), drive->child(i));
        paths.append(shown.tree.path());
        QCOMPARE(drive->child(i)->data(0, DirTree::PictureRole).toString(), QStringLiteral("folder"));
        // A node carries both pictures at once, "folder" for its normal state and "open" for when
        // it is selected; clicking does not change the stored names.
        QCOMPARE(drive->child(i)->data(0, DirTree::SelectedPictureRole).toString(), QStringLiteral("open"));
    }
    // The names differ only in case, so the order ignoring case is a tie. The expected result puts
    // the capital M (77) ahead of the small m (109).
    QCOMPARE(paths, (QStringList{"D:\\MY clips\\", "D:\\my CLIPS\\"}));
    // Only "my CLIPS" contains x. Had the path been built from the displayed "My Clips", the two
    // folders could not be told apart.
    QCOMPARE(fso.SubFolderNames(paths.at(1)), QStringList{"x"});
    QCOMPARE(fso.SubFolderNames(paths.at(0)), QStringList());
    QCOMPARE(imageOf(drive->child(0)->icon(0), QIcon::Selected), imageOf(shown.tree.img().picture("open")));
    QCOMPARE(imageOf(drive->child(0)->icon(0)), imageOf(shown.tree.img().picture("folder")));
}

void DirTreeTest::foldersSortedIgnoringCase()
{
    TempDrives drives;
    // Sorting by plain character codes would put ALPINE before Alpha, since L (76) is below l
    // (108). Ignoring case, the fourth letters decide, and h comes before i.
    for (const char* name : {"charlie", "Alpha", "beta", "ALPINE", "_x", "10 films", "2 films"})
        drives.folder(QStringLiteral("d/") + QString::fromLatin1(name));
    // A file whose name would sort among the folders, to show that files are left out.
    TempDrives::touch(drives.path() + QStringLiteral("/d/aaa.vob"));
    drives.addDrive(QLatin1Char('D'), drives.path() + QStringLiteral("/d"), QStringLiteral("fixed"));
    const auto map = drives.map();
    ShownTree shown(*map);

    // Digits compare as characters, not as numbers, so "10 Films" precedes "2 Films". The
    // underscore (95) comes before the letters only when these are compared in lower case, where a
    // is 97; in upper case, where Z is 90, it would come last.
    QCOMPARE(childTexts(driveNode(shown.tree, QLatin1Char('D'))),
             (QStringList{"10 Films", "2 Films", "_x", "Alpha", "Alpine", "Beta", "Charlie"}));
}

void DirTreeTest::labelWithColonStillGivesTheDrivePath()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Video"));
    // The label looks like a drive letter followed by a colon. A path taken from the node's text
    // up to its first colon would name A: instead of D:.
    drives.addDrive(QLatin1Char('D'), drives.path() + QStringLiteral("/d"), QStringLiteral("fixed"), QStringLiteral("A:B"));
    const auto map = drives.map();
    ShownTree shown(*map);

    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    // A colon does not start a new word either, so the B after it turns small.
    QCOMPARE(drive->text(0), QStringLiteral("A:b (D:)"));
    clickNode(shown.view(), drive);
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\"));
    // The path of a folder is checked too, since it has to begin with the drive's letter and not
    // with anything from the label.
    clickNode(shown.view(), childByText(drive, QStringLiteral("Video")));
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\Video\\"));
}

void DirTreeTest::unreadableFolderGetsNoChildrenButIsStillChosen()
{
    TempDrives drives;
    drives.folder(QStringLiteral("d/Locked/Inside"));
    drives.addDrive(QLatin1Char('D'), drives.folder(QStringLiteral("d")), QStringLiteral("fixed"));
    const QString lockedFolder = drives.path() + QStringLiteral("/d/Locked");
    // Root reads every folder: the tree runs as an ordinary user, who may look into the
    // temporary drives but not into Locked.
    openForLooking(drives.path(), drives.path() + QStringLiteral("/d"));
    // An empty set of permissions takes away reading and entering for everyone, the owner
    // included.
    QVERIFY(QFile::setPermissions(lockedFolder, QFileDevice::Permissions()));
    const auto map = drives.map();
    ShownTree shown(*map);
    QSignalSpy clicks(&shown.tree, &DirTree::Click);
    QTreeWidgetItem* drive = driveNode(shown.tree, QLatin1Char('D'));
    // A missing node is only noted here. A failing QVERIFY returns from the function at once,
    // which would skip restoring the permissions below, so the check waits until after that.
    QTreeWidgetItem* locked = drive ? childByText(drive, QStringLiteral("Locked")) : nullptr;
    if (locked) {
        const OrdinaryUserAccess ordinaryUser;
        clickNode(shown.view(), locked);
    }
    // Restored before any check can end the test, so that the temporary folder can be removed
    // along with what is inside Locked.
    QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(locked);
    // Inside exists on disk, so an empty node shows that the folder really could not be read. The
    // path is set all the same.
    QCOMPARE(locked->childCount(), 0);
    QCOMPARE(shown.tree.path(), QStringLiteral("D:\\Locked\\"));
    // Bringing the node into sight expands D:, which clicks Locked and then D: itself;
    // the user's click on Locked is the third.
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(shown.tree.List1()->count(), 0);
}

void DirTreeTest::properCaseRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two words") << "my CLIPS" << "My Clips";
    // Only a blank starts a new word; after an underscore or a hyphen the letters turn small.
    QTest::newRow("underscore joins") << "VIDEO_TS" << "Video_ts";
    QTest::newRow("hyphen joins") << "dvd-RIP" << "Dvd-rip";
    // A digit has no case, and the word after the blank still gets its capital.
    QTest::newRow("digits") << "2 FILMS" << "2 Films";
    // Both blanks are kept: the name is not split and joined again with single ones.
    QTest::newRow("several blanks") << "a  b" << "A  B";
    // Case changes both ways beyond ASCII: the first é becomes É, and the last É becomes é.
    QTest::newRow("accents") << "éTÉ ÖL" << "Été Öl";
    QTest::newRow("empty") << "" << "";
}

// Calls the function directly, without drives or a tree, so a failure here points to the casing
// rules alone.
void DirTreeTest::properCaseRules()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(properCase(name), shown);
}

// Supplies main() with the application object that widgets and pixmaps need. The class is declared
// in this source file, so the moc output has to be included after it.
QTEST_MAIN(DirTreeTest)
#include "tst_dirtree.moc"
