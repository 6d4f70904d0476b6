#pragma once

#include <QTreeWidget>

// The tree view of DirTree. Two keys of the stock view are changed: "*" no longer lists
// the whole drive below the node (DirTree expands only what is already listed), and a key
// that moves the current node reports the move, so that the keyboard chooses a folder
// as a click does.
class FolderTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent) : QTreeWidget(parent) {}

signals:
    void movedByKey(QTreeWidgetItem* node);
    void expandListedAsked(QTreeWidgetItem* node);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
