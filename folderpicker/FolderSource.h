#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class DriveMap;

// What the folder tree asks of the file system. The tree asks from threads of its own, so
// that a drive that does not answer (a hung network share) cannot stop the window: an
// implementation keeps alive whatever it reads from and may block for as long as the
// host makes it.
class FolderSource {
public:
    virtual ~FolderSource() = default;
    // The letters that name a drive at all; answers at once (no drive is touched).
    virtual QList<QChar> letters() const = 0;
    // The kernel drive type code of the letter's root (1 when there is none).
    virtual int driveType(QChar letter) const = 0;
    // The volume label of the letter's drive; empty when none can be read.
    virtual QString volumeLabel(QChar letter) const = 0;
    // The real names of a folder's sub-folders ("D:\Video\"); throws PlatformError when
    // the folder cannot be read.
    virtual QStringList subFolderNames(const QString& folder) const = 0;
};

// The host's drives through a copy of the drive map, so that the copy outlives a tree
// whose question is still pending on a drive that hangs.
std::shared_ptr<const FolderSource> hostFolderSource(const DriveMap& drives);
