#include "platform/host/FileAside.h"

#include "platform/PlatformError.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The hidden name of a file on its way to target: a dot in front, so that file lists and
// the folder tree do not show it, and the process and a counter behind, so that two
// writes never share it.
QString hiddenNameBeside(const QString& target)
{
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName()
           + QStringLiteral(".%1-%2.saving").arg(::getpid()).arg(counter++);
}

// The folder's own entry: the renames are then durable too. Some file systems (FUSE ones
// among them) cannot sync a folder; the file's data is synced already.
void syncFolderOf(const QString& path)
{
    const int folder = ::open(encoded(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

// Some drivers (FAT through FUSE among them) refuse a write on a full volume with another
// error than "no space"; the volume's free space tells.
int fullVolumeAsSuch(int fd, int error, qint64 stillToWrite)
{
    struct statvfs volume {};
    if (error != ENOSPC && ::fstatvfs(fd, &volume) == 0
        && qint64(volume.f_bavail) * qint64(volume.f_frsize) < stillToWrite)
        return ENOSPC;
    return error;
}

bool entryExists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

} // namespace

QString writeFailureText(int error, const QString& windowsPath)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Disk full: %1").arg(windowsPath);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Permission denied: %1").arg(windowsPath);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Path not found: %1").arg(windowsPath);
    default:
        return QStringLiteral("Cannot write file: %1 (%2)").arg(windowsPath, QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool renameUnlessTaken(const QString& hostFrom, const QString& hostTo)
{
    const QByteArray from = encoded(hostFrom);
    const QByteArray to = encoded(hostTo);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A link fails rather than replaces, as the rename above does.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
        return false;
    // No way to refuse in one step on this file system: the check comes just before the
    // rename.
    if (entryExists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

FileAside::FileAside(const QString& hostTarget, const QString& windowsPath, unsigned mode)
    : m_hostTarget(hostTarget), m_windowsPath(windowsPath)
{
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_hostPath = hiddenNameBeside(hostTarget);
        m_fd = ::open(encoded(m_hostPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST)
            fail(errno);
    }
    if (m_fd < 0)
        fail(EEXIST);
}

FileAside::~FileAside()
{
    abandon();
}

void FileAside::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_placed && !m_hostPath.isEmpty()) {
        ::unlink(encoded(m_hostPath).constData());
        m_hostPath.clear();
    }
}

void FileAside::fail(int error)
{
    abandon();
    throw PlatformError(writeFailureText(error, m_windowsPath));
}

void FileAside::write(const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing makes no progress: the disk is full.
        if (n <= 0)
            fail(n < 0 ? fullVolumeAsSuch(m_fd, errno, size - done) : ENOSPC);
        done += n;
    }
}

void FileAside::keepModeOf(const QString& hostPath)
{
    struct stat info {};
    if (::stat(encoded(hostPath).constData(), &info) == 0)
        ::fchmod(m_fd, info.st_mode & 07777);
}

void FileAside::syncAndClose()
{
    // Data that a file system keeps in memory reaches the disk here; a full or failing
    // disk says so now at the latest.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        fail(fullVolumeAsSuch(m_fd, errno, 1));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

void FileAside::replaceTarget()
{
    syncAndClose();
    if (std::rename(encoded(m_hostPath).constData(), encoded(m_hostTarget).constData()) != 0)
        fail(errno);
    m_placed = true;
    syncFolderOf(m_hostTarget);
}

bool FileAside::takeTargetIfFree()
{
    syncAndClose();
    if (renameUnlessTaken(m_hostPath, m_hostTarget)) {
        m_placed = true;
        syncFolderOf(m_hostTarget);
        return true;
    }
    if (errno != EEXIST)
        fail(errno);
    return false;
}
