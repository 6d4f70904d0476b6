// The folder tree as a screen reader, a voice control or a switch reaches it: the toggle
// of a node acts on that node, F5 leaves the keyboard on a node, and the tree and its
// drives are named as they are shown.
#include "DirTreeDriver.h"
#include "TempDrives.h"
#include "folderpicker/DirTree.h"

#include <QAccessible>
#include <QTreeWidget>
#include <QtTest>

namespace {

// C: with three folders, Beta holding one more; Z: the drives file's root folder.
struct Drives {
    TempDrives temp;
    std::unique_ptr<DriveMap> map;

    Drives()
    {
        for (const char* folder : {"Alpha", "Beta/Inner", "Gamma"})
            QDir(temp.driveC()).mkpath(QString::fromLatin1(folder));
        map = temp.map();
    }
};

QTreeWidgetItem* nodeNamed(QTreeWidget* view, const QString& text)
{
    const QList<QTreeWidgetItem*> found = view->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The accessible cell of a node, by the row the tree shows it in.
QAccessibleInterface* cellOf(QTreeWidget* view, QTreeWidgetItem* node)
{
    view->doItemsLayout();
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(view)->tableInterface();
    int row = 0;
    for (QTreeWidgetItem* shown = view->topLevelItem(0); shown; shown = view->itemBelow(shown), ++row) {
        if (shown == node)
            return table->cellAt(row, 0);
    }
    return nullptr;
}

} // namespace

class TreeAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void toggleChoosesItsOwnNode_data();
    void toggleChoosesItsOwnNode();
    void f5LeavesTheKeyboardOnANode_data();
    void f5LeavesTheKeyboardOnANode();
    void treeAndDrivesAreNamedAsShown();
};

void TreeAccessibilityTest::toggleChoosesItsOwnNode_data()
{
    // A folder's row within its drive is also a row of the top level: Beta is the second
    // folder of C:, and Z: the second drive; C: has no third.
    QTest::addColumn<QString>("node");
    QTest::newRow("the second folder of a drive") << "Beta";
    QTest::newRow("the third folder of a drive") << "Gamma";
    QTest::newRow("a drive") << " (Z:)";
}

void TreeAccessibilityTest::toggleChoosesItsOwnNode()
{
    QFETCH(QString, node);
    Drives drives;
    ShownTree shown(*drives.map);
    QTreeWidget* view = shown.view();
    view->topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* wanted = nodeNamed(view, node);
    QVERIFY(wanted);
    QAccessibleInterface* cell = cellOf(view, wanted);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), node.trimmed());
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    const QList<QTreeWidgetItem*> selected = view->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(0), node);
    QVERIFY(cell->state().selected);
}

void TreeAccessibilityTest::f5LeavesTheKeyboardOnANode_data()
{
    // The node the keyboard was on, and the node it is on after the drives are read again.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("a folder: its drive, shown closed as at first") << "Beta" << " (C:)";
    QTest::newRow("a deeper folder: its drive") << "Inner" << " (C:)";
    QTest::newRow("a drive") << " (C:)" << " (C:)";
    QTest::newRow("nothing yet: the first drive") << "" << " (C:)";
}

void TreeAccessibilityTest::f5LeavesTheKeyboardOnANode()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    Drives drives;
    ShownTree shown(*drives.map);
    QTreeWidget* view = shown.view();
    view->setFocus();
    // Opening C: lists its folders' own folders: Inner is shown once Beta is opened.
    view->topLevelItem(0)->setExpanded(true);
    nodeNamed(view, QStringLiteral("Beta"))->setExpanded(true);
    view->setCurrentItem(before.isEmpty() ? nullptr : nodeNamed(view, before));
    const QString chosen = shown.tree.path();

    QTest::keyClick(view, Qt::Key_F5);
    QVERIFY(view->currentItem());
    QCOMPARE(view->currentItem()->text(0), after);
    // Made current, not chosen: the folder chosen last stays the answer of the tree.
    QCOMPARE(shown.tree.path(), chosen);
    QVERIFY(view->selectedItems().isEmpty());
    // Arrows go on from there.
    QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(view->currentItem() && view->currentItem()->text(0) != after);
}

void TreeAccessibilityTest::treeAndDrivesAreNamedAsShown()
{
    Drives drives;
    drives.temp.addDrive(QLatin1Char('D'), drives.temp.folder(QStringLiteral("d")), QStringLiteral("fixed"),
                         QStringLiteral("VIDEOS"));
    ShownTree shown(*drives.map);
    QTreeWidget* view = shown.view();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
    // The hidden header names its one column ("1" before).
    QCOMPARE(tree->tableInterface()->columnDescription(0), QStringLiteral("Folders"));
    // A drive without a label is shown " (C:)" and read without the blank.
    QCOMPARE(cellOf(view, view->topLevelItem(0))->text(QAccessible::Name), QStringLiteral("(C:)"));
    QTreeWidgetItem* labelled = nodeNamed(view, QStringLiteral("Videos (D:)"));
    QVERIFY(labelled);
    QCOMPARE(cellOf(view, labelled)->text(QAccessible::Name), QStringLiteral("Videos (D:)"));
}

QTEST_MAIN(TreeAccessibilityTest)
#include "tst_treeaccessibility.moc"
