#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One line of the host's mount table in the kernel's mountinfo format.
struct MountEntry {
    QString deviceId;   // "major:minor" of the mounted file system
    QString root;       // the folder of the file system that is mounted ("/" for all of it)
    QString mountPoint;
    QString fsType;     // "vfat", "iso9660", "nfs4", "fuse.sshfs" ...
    QString source;     // "/dev/sdb1", "server:/export", "//server/share"
    bool readOnly = false; // mounted read-only (a card's write-protect switch gives this)
};

// Lines that do not have the mountinfo shape are left out.
QList<MountEntry> parseMountInfo(const QByteArray& content);
