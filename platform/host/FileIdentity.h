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

// The identity of the file at the host path, following symbolic links; empty when the
// path names nothing.
std::optional<FileIdentity> fileIdentity(const QString& hostPath);
