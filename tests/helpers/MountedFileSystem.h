#pragma once

// Real file systems for the tests of writes: a small tmpfs, or a FAT image mounted through
// fusefat (the kernel may have no FAT driver; fusefat is case-blind as a FAT card is, and
// like one has no unnamed temporary files, hard links or symbolic links). Mounting needs
// the superuser. Each mount is undone when its object goes; tests that mount run in a mount
// namespace of their own as well (mora_add_test's OWN_MOUNTS), so a test that dies leaves
// no mount behind either.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace moratest {

// Fat: as mkfs.vfat chooses for the size; Fat16: FAT16, whose top folder holds a fixed
// 512 entries, as on the cards of many cameras and handhelds.
enum class FileSystemKind { Tmpfs, Fat, Fat16 };

class MountedFileSystem {
public:
    // Why this process cannot mount a file system of the kind; empty when it can. A test
    // skips with this reason.
    static QString whyNotHere(FileSystemKind kind);

    // Mounts a new, empty file system of about `bytes` bytes (a whole number of the file
    // system's blocks) on a temporary folder. See isMounted and error.
    MountedFileSystem(FileSystemKind kind, qint64 bytes);
    ~MountedFileSystem();
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    // What the last step that failed said, for the test's failure message.
    const QString& error() const { return m_error; }
    // The mount's root folder.
    QString path() const;
    // The host path of a file or folder below the root ("Out/clip.wmv").
    QString filePath(const QString& relative) const;

    // Bytes that a file may still take.
    qint64 bytesFree() const;
    // Takes all free room but `leave` bytes (a whole number of blocks) with a filler file
    // at the root, so no more than that can be written; 0 leaves no byte free.
    bool fill(qint64 leave = 0);
    // Removes the filler, giving its room back.
    bool unfill();
    // Makes the file system read-only (tmpfs only: the mount is remounted).
    bool remountReadOnly();

    // Every entry of a folder below the root (the root when empty), hidden ones included,
    // sorted by name; the root's filler is listed, fusefat's volume label entry is not.
    QStringList entries(const QString& relativeFolder = QString()) const;

    // The name of the filler file at the root.
    static QString fillerName();
    // The volume label that a FAT image gets.
    static QString fatLabel();

private:
    bool mountTmpfs(qint64 bytes);
    bool mountFat(qint64 bytes);
    void unmount();
    bool fail(const QString& what);

    FileSystemKind m_kind;
    QTemporaryDir m_home;  // holds the mount point and, for FAT, the image
    std::unique_ptr<QProcess> m_fusefat;  // the FAT image's file-system server
    bool m_mounted = false;
    qint64 m_bytes = 0;
    QString m_error;
};

} // namespace moratest
