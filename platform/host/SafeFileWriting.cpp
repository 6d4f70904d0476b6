#include "platform/host/SafeFileWriting.h"

#include "platform/PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 copyChunkBytes = 1 << 20;

[[noreturn]] void throwWriteFailure(const QFileDevice& file, const QString& windowsPath)
{
    if (file.error() == QFileDevice::ResourceError)
        throw PlatformError(QStringLiteral("Disk full: %1").arg(windowsPath));
    if (file.error() == QFileDevice::PermissionsError)
        throw PlatformError(QStringLiteral("Permission denied: %1").arg(windowsPath));
    throw PlatformError(QStringLiteral("Cannot write file: %1 (%2)").arg(windowsPath, file.errorString()));
}

// The checks the rename would get past: it replaces a read-only file and writes into any
// folder the process may change, but a read-only file is not to be replaced.
void requireWritableDestination(const QString& hostPath, const QString& windowsPath)
{
    const QFileInfo destination(hostPath);
    if (destination.isDir())
        throw PlatformError(QStringLiteral("Permission denied: %1 is a folder").arg(windowsPath));
    if (destination.exists() && !destination.isWritable())
        throw PlatformError(QStringLiteral("Permission denied: %1").arg(windowsPath));
    const QFileInfo folder(destination.absolutePath());
    if (!folder.isDir())
        throw PlatformError(QStringLiteral("Path not found: %1").arg(windowsPath));
    if (!folder.isWritable())
        throw PlatformError(QStringLiteral("Permission denied: %1").arg(windowsPath));
}

// Drops the temporary file, so the destination stays as it was.
[[noreturn]] void abandon(QSaveFile& file, const QString& windowsPath)
{
    const QFileDevice::FileError error = file.error();
    const QString reason = file.errorString();
    file.cancelWriting();
    if (error == QFileDevice::ResourceError)
        throw PlatformError(QStringLiteral("Disk full: %1").arg(windowsPath));
    throw PlatformError(QStringLiteral("Cannot write file: %1 (%2)").arg(windowsPath, reason));
}

void openForReplacing(QSaveFile& file, const QString& windowsPath)
{
    if (!file.open(QIODevice::WriteOnly))
        throwWriteFailure(file, windowsPath);
}

void commitOrThrow(QSaveFile& file, const QString& windowsPath)
{
    if (!file.commit())
        throwWriteFailure(file, windowsPath);
}

} // namespace

void writeWholeFile(const QString& hostPath, const QByteArray& content, const QString& windowsPath)
{
    requireWritableDestination(hostPath, windowsPath);
    QSaveFile file(hostPath);
    openForReplacing(file, windowsPath);
    if (file.write(content) != content.size())
        abandon(file, windowsPath);
    commitOrThrow(file, windowsPath);
}

void copyWholeFile(const QString& hostSource, const QString& windowsSource,
                   const QString& hostDestination, const QString& windowsDestination)
{
    QFile source(hostSource);
    if (!source.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Permission denied: %1").arg(windowsSource));
    requireWritableDestination(hostDestination, windowsDestination);

    QSaveFile destination(hostDestination);
    openForReplacing(destination, windowsDestination);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(copyChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            destination.cancelWriting();
            throw PlatformError(QStringLiteral("Cannot read file: %1 (%2)").arg(windowsSource, source.errorString()));
        }
        if (destination.write(chunk) != chunk.size())
            abandon(destination, windowsDestination);
    }
    commitOrThrow(destination, windowsDestination);
}
