#pragma once

#include "folderpicker/ImageList.h"

#include <QString>
#include <QWidget>

class DriveMap;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The drive and folder tree: drives A: to Z: as top-level nodes, folders listed as the
// user clicks and expands. Reports the folder of the node clicked last.
class DirTree : public QWidget {
    Q_OBJECT
public:
    // What each node carries besides its text.
    enum NodeRole {
        KeyRole = Qt::UserRole,       // "root65".."root90" for drives, empty for folders
        PictureRole,                  // the key of its picture in img
        SelectedPictureRole,          // the key of its picture while selected (folders)
        FolderNameRole,               // a folder's real name; the text is only for display
    };

    DirTree(const DriveMap& drives, QWidget* parent = nullptr);

    // Clears the tree and lists the drives with their first folder level.
    void GoList();
    // The folder of the node clicked last, ending in "\"; empty before the first click.
    QString path() const { return m_path; }

    // The child controls: the visible tree, the pictures and the hidden scratch list.
    QTreeWidget* treeView() const { return m_tree; }
    const ImageList& img() const { return m_img; }
    QListWidget* List1() const { return m_list; }

    // The drive node of that key ("root67" for C:), or null.
    QTreeWidgetItem* nodeByKey(const QString& key) const;

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDrives();
    void AddFolders(const QString& folder, QTreeWidgetItem* parent);
    void DirTree_NodeClick(QTreeWidgetItem* node);
    void DirTree_Expand(QTreeWidgetItem* node);
    void DirTree_KeyDown(int keyCode);
    QTreeWidgetItem* addDriveNode(const QString& key, const QString& text, const QString& picture);
    QString folderOf(const QTreeWidgetItem* node) const;

    const DriveMap& m_drives;
    QTreeWidget* m_tree;
    ImageList m_img;
    QListWidget* m_list;
    QString m_path;
};
