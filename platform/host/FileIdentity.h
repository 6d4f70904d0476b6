#pragma once

#include <QString>
#include <optional>

// Which file a host path names: its device and inode. Two names of one file (a hard link,
// a symbolic link, "." and "..", or a name that differs only in letter case on a file
// system that ignores case) have one identity, whatever their spelling.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

inline size_t qHash(const FileIdentity& identity, size_t seed = 0) noexcept
{
    return size_t(identity.inode * 1000003u ^ identity.device) ^ seed;
}

// The entry under a name as it was at one moment, not following a link: which file, and
// its size and change time, so that a file replaced or rewritten since has another stamp.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the entry at the host path; empty when nothing has the name.
std::optional<FileStamp> fileStamp(const QString& hostPath);

// The identity of the file at the host path, following symbolic links; empty when the
// path names nothing.
std::optional<FileIdentity> fileIdentity(const QString& hostPath);
