#pragma once

#include <QTreeWidget>

// The tree view of DirTree. Two keys of the stock view are changed: "*" no longer lists
// the whole drive below the node (DirTree expands only what is already listed), and a key
// that moves the current node reports the move, so that the keyboard chooses a folder
// as a click does. It tells whether a key or a mouse event of the user is being handled,
// so that a choice made for the user by an assistive technology can be told apart.
class FolderTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent) : QTreeWidget(parent) {}

    bool handlingInput() const { return m_inInput; }

signals:
    void movedByKey(QTreeWidgetItem* node);
    void expandListedAsked(QTreeWidgetItem* node);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_inInput = false;
};
