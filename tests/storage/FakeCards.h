#pragma once

// Storage cards as temporary folders in a test prefix. Each card is a folder that the
// prefix's drives file maps to a letter as a removable drive, mounted in the prefix's
// mount table from a device of its own and labelled through a by-label link, as udev and
// the kernel show a real card. A reader without a card is a letter whose folder is not
// there.

#include "platform/host/FileSystemObject.h"
#include "helpers/TestPrefix.h"

#include <QHash>
#include <QString>
#include <QStringList>

class FakeCards {
public:
    explicit FakeCards(const moratest::TestPrefix& prefix) : m_prefix(prefix) {}

    // A card in the reader of the letter; returns its host folder. A later card for the
    // same letter is another medium that now has that letter.
    QString insert(QChar letter, const QString& label, bool readOnly = false);
    // An empty reader at the letter; returns the host folder a card in it would have.
    QString emptyReader(QChar letter);
    // Removes whatever the letter maps to: the letter names no drive any more.
    void remove(QChar letter);

private:
    struct Card {
        QChar letter;
        QString folder;
        QString device;   // empty for an empty reader
        bool readOnly = false;
    };
    void write() const;

    const moratest::TestPrefix& m_prefix;
    QList<Card> m_cards;
    int m_devices = 0;
};

// The window's file-system object with the sizes that a test gives the drive of a letter:
// a temporary folder reports the sizes of the disk it lies on.
class SizedDrivesFso : public FileSystemObject {
public:
    using FileSystemObject::FileSystemObject;
    void setSizes(QChar letter, double totalBytes, double freeBytes) { m_sizes.insert(letter, {totalBytes, freeBytes}); }
    std::shared_ptr<Drive> GetDrive(const QString& driveName) const override;

private:
    QHash<QChar, std::pair<double, double>> m_sizes;
};
