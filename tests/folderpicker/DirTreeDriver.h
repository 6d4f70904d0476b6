#pragma once

#include "folderpicker/DirTree.h"

#include <QGuiApplication>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QTreeWidget>

// A tree over its own drives, shown so that clicks reach it. Listing::Later leaves the
// drives unlisted, for a test that changes how they are read before GoList.
struct ShownTree {
    enum class Listing { Now, Later };
    explicit ShownTree(const DriveMap& drives, Listing listing = Listing::Now) : tree(drives)
    {
        tree.resize(320, 480);
        tree.show();
        if (!QTest::qWaitForWindowExposed(&tree))
            qFatal("the tree was not shown");
        if (listing == Listing::Now)
            tree.GoList();
    }
    QTreeWidget* view() const { return tree.treeView(); }

    DirTree tree;
};

// Clicks a node where the user would: on its text, after scrolling it into sight, which
// expands the nodes above it as the user would have to (raising their expand steps). Two
// clicks on one node count as a double click (which expands it) unless apart = true
// leaves the double-click interval between them.
inline void clickNode(QTreeWidget* tree, QTreeWidgetItem* node, bool apart = false)
{
    tree->scrollToItem(node);
    const QRect place = tree->visualItemRect(node);
    const int delay = apart ? QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1 : -1;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center(), delay);
}

inline QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

inline QTreeWidgetItem* childByText(const QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->text(0) == text)
            return node->child(i);
    }
    return nullptr;
}

// The drive node of a letter: key "root" + its character code.
inline QTreeWidgetItem* driveNode(const DirTree& tree, QChar letter)
{
    return tree.nodeByKey(QStringLiteral("root") + QString::number(letter.unicode()));
}
