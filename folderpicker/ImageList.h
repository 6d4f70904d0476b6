#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The node pictures of the folder tree by key, in the order "unknown", "fixed", "ram",
// "remove", "cd", "folder", "open", "remote". All are drawn here, 16 x 16 pixels.
class ImageList {
public:
    ImageList();

    QStringList keys() const;
    // A null pixmap for a key that is not held.
    QPixmap picture(const QString& key) const;
    // The picture of a node, with another picture while the node is selected.
    QIcon icon(const QString& key, const QString& selectedKey = QString()) const;

private:
    struct Entry {
        QString key;
        QPixmap picture;
    };
    QList<Entry> m_entries;
};
