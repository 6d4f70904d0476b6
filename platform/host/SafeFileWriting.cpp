#include "platform/host/SafeFileWriting.h"

#include "platform/PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

constexpr qint64 copyChunkBytes = 1 << 20;

// stillToWrite: bytes of the piece that failed and the rest of the file.
QString writeFailure(const QFileDevice& file, const QString& windowsPath, qint64 stillToWrite)
{
    // A write that runs out of room is often cut short without an error number; the
    // destination's free space tells.
    bool full = file.error() == QFileDevice::ResourceError;
    if (!full && stillToWrite > 0) {
        QStorageInfo disk(QFileInfo(file.fileName()).absolutePath());
        disk.refresh();
        full = disk.isValid() && disk.bytesAvailable() < stillToWrite;
    }
    if (full)
        return QStringLiteral("Disk full: %1").arg(windowsPath);
    if (file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("Permission denied: %1").arg(windowsPath);
    return QStringLiteral("Cannot write file: %1 (%2)").arg(windowsPath, file.errorString());
}

[[noreturn]] void throwWriteFailure(const QFileDevice& file, const QString& windowsPath)
{
    throw PlatformError(writeFailure(file, windowsPath, 0));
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
[[noreturn]] void abandon(QSaveFile& file, const QString& windowsPath, qint64 stillToWrite)
{
    const QString failure = writeFailure(file, windowsPath, stillToWrite);
    file.cancelWriting();
    throw PlatformError(failure);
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
        abandon(file, windowsPath, 0);
    commitOrThrow(file, windowsPath);
}

namespace {

void copyPieces(const QString& hostSource, const QString& windowsSource, const QString& hostDestination,
                const QString& windowsDestination, const CopyWatch& watch, bool keepReadOnlyDestination)
{
    QFile source(hostSource);
    if (!source.open(QIODevice::ReadOnly)) {
        throw PlatformError((source.exists() ? QStringLiteral("Permission denied: %1") : QStringLiteral("File not found: %1"))
                                .arg(windowsSource));
    }
    if (keepReadOnlyDestination)
        requireWritableDestination(hostDestination, windowsDestination);
    const qint64 total = source.size();
    qint64 done = 0;

    // The temporary file lies beside the destination and is renamed over it at the end;
    // any end before that removes it.
    QSaveFile destination(hostDestination);
    openForReplacing(destination, windowsDestination);
    while (!source.atEnd()) {
        if (watch.cancelled && watch.cancelled()) {
            destination.cancelWriting();
            throw PlatformError(QStringLiteral("The copy of %1 was cancelled.").arg(windowsSource));
        }
        const QByteArray chunk = source.read(copyChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            destination.cancelWriting();
            throw PlatformError(QStringLiteral("Cannot read file: %1 (%2)").arg(windowsSource, source.errorString()));
        }
        if (destination.write(chunk) != chunk.size())
            abandon(destination, windowsDestination, total - done);
        done += chunk.size();
        if (watch.pieceWritten)
            watch.pieceWritten(done, total);
    }
    commitOrThrow(destination, windowsDestination);
}

} // namespace

void copyWholeFile(const QString& hostSource, const QString& windowsSource,
                   const QString& hostDestination, const QString& windowsDestination)
{
    copyPieces(hostSource, windowsSource, hostDestination, windowsDestination, CopyWatch{}, true);
}

void copyWholeFile(const QString& hostSource, const QString& windowsSource, const QString& hostDestination,
                   const QString& windowsDestination, const CopyWatch& watch)
{
    copyPieces(hostSource, windowsSource, hostDestination, windowsDestination, watch, false);
}
