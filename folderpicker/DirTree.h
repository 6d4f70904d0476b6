#pragma once

#include "folderpicker/FolderTreeView.h"
#include "folderpicker/ImageList.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

class DriveMap;
class FolderSource;
struct DriveAnswer;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The drive and folder tree: drives A: to Z: as top-level nodes, folders listed as the
// user clicks, expands or moves with the keyboard. Reports the folder of the node chosen
// last. Drives and folders are read on other threads with a bound, so a drive that does
// not answer is shown as not ready instead of stopping the window; nothing is ever listed
// deeper than one level below the node the user acts on, so symlinked folders that lead
// back up are shown but never walked round. A screen reader or a voice control chooses a
// node by selecting it: that opens the node as a double click does.
class DirTree : public QWidget {
    Q_OBJECT
public:
    // What each node carries besides its text.
    enum NodeRole {
        KeyRole = Qt::UserRole,       // "root65".."root90" for drives, empty for folders
        PictureRole,                  // the key of its picture in img
        SelectedPictureRole,          // the key of its picture while selected (folders)
        FolderNameRole,               // a folder's real name; the text is only for display
        NotReadyRole,                 // true on a drive whose root did not answer in time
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

    // Where drives and folders are read (the drive map's host by default), and how long
    // the tree waits for a drive or a folder before it gives up on it.
    void setFolderSource(std::shared_ptr<const FolderSource> source);
    void setAnswerBound(std::chrono::milliseconds bound) { m_bound = bound; }
    std::chrono::milliseconds answerBound() const { return m_bound; }

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDrives();
    // Lists the folder's sub-folders under parent; `listed` gives them when they were read
    // already (nullopt: not answered in time, no children).
    void AddFolders(const QString& folder, QTreeWidgetItem* parent,
                    const std::optional<std::optional<QStringList>>& listed = std::nullopt);
    void DirTree_NodeClick(QTreeWidgetItem* node,
                           const std::optional<std::optional<QStringList>>& listed = std::nullopt);
    void DirTree_Expand(QTreeWidgetItem* node);
    void DirTree_KeyDown(int keyCode);
    void expandListed(QTreeWidgetItem* node);
    QTreeWidgetItem* addDriveNode(const QString& key, const QString& text, const QString& picture);
    void showDriveAnswer(QTreeWidgetItem* node, const DriveAnswer& answer);
    void askDriveAgain(QTreeWidgetItem* node);
    QString folderOf(const QTreeWidgetItem* node) const;
    // A node chosen for the user by an assistive technology (its selection, not a click
    // or a key): it is chosen as a click chooses it, and opened, so that its folders can
    // be reached the same way.
    void chosenFromOutside();

    std::shared_ptr<const FolderSource> m_source;
    std::chrono::milliseconds m_bound{2000};
    FolderTreeView* m_tree;
    ImageList m_img;
    QListWidget* m_list;
    QString m_path;
    bool m_expandingListed = false;   // "*" opens listed nodes without their expand step
    int m_ownChanges = 0;             // the tree itself is changing its nodes or selection
};
