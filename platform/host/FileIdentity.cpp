#include "platform/host/FileIdentity.h"

#include <QFile>
#include <sys/stat.h>

std::optional<FileStamp> fileStamp(const QString& hostPath)
{
    struct stat status {};
    if (hostPath.isEmpty() || ::lstat(QFile::encodeName(hostPath).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                     qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)};
}

std::optional<FileIdentity> fileIdentity(const QString& hostPath)
{
    if (hostPath.isEmpty())
        return std::nullopt;
    struct stat status {};
    if (::stat(QFile::encodeName(hostPath).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}
