#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The node pictures of the folder tree by key, in the order "unknown", "fixed", "ram",
// "remove", "cd", "folder", "open", "remote". All are drawn here, 16 x 16 pixels, and
// again at two to four times that for screens of a higher density.
class ImageList {
public:
    ImageList();

    QStringList keys() const;
    // A null pixmap for a key that is not held.
    QPixmap picture(const QString& key) const;
    // The picture of a node, with another picture while the node is selected; sharp at
    // any scale of the screen.
    QIcon icon(const QString& key, const QString& selectedKey = QString()) const;

private:
    struct Entry {
        QString key;
        QPixmap picture;
        QList<QPixmap> larger;   // the same picture at 24, 32, 48 and 64 pixels
    };
    QList<Entry> m_entries;
};
