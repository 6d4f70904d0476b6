#include "platform/host/FileAside.h"

#include "platform/PlatformError.h"

#include <QFile>
#include <QFileInfo>

#include "moraengine/WorkingFile.h"

#include <cerrno>
#include <cstring>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

std::string hostName(const QString& path)
{
    return encoded(path).toStdString();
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
    return moraengine::renameUnlessTaken(hostName(hostFrom), hostName(hostTo));
}

FileAside::FileAside(const QString& hostTarget, const QString& windowsPath, unsigned mode) : m_windowsPath(windowsPath)
{
    guarded([&] { m_file = std::make_unique<moraengine::WorkingFile>(hostName(hostTarget), moraengine::WorkingKind::Saving, mode); });
}

FileAside::~FileAside() = default;

QString FileAside::hostPath() const
{
    return m_file ? QFile::decodeName(QByteArray::fromStdString(m_file->path())) : QString();
}

void FileAside::abandon()
{
    if (m_file)
        m_file->abandon();
}

void FileAside::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const moraengine::WriteFailure& failure) {
        if (failure.folderFull())
            throw PlatformError(QStringLiteral("Folder full: %1 (the card's top folder holds no more files)").arg(m_windowsPath));
        throw PlatformError(writeFailureText(failure.error(), m_windowsPath));
    }
}

void FileAside::write(const char* data, qint64 size)
{
    guarded([&] { m_file->write(data, static_cast<std::size_t>(size)); });
}

void FileAside::keepModeOf(const QString& hostPath)
{
    m_file->keepModeOf(hostName(hostPath));
}

void FileAside::replaceTarget()
{
    guarded([&] { m_file->replaceTarget(); });
}

bool FileAside::takeTargetIfFree()
{
    bool taken = false;
    guarded([&] { taken = m_file->takeTargetIfFree(); });
    return taken;
}

void clearLeftoverWorkingFiles(const QString& hostFolder)
{
    moraengine::clearLeftoverWorkingFiles(hostName(hostFolder));
}
