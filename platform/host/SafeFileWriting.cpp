#include "platform/host/SafeFileWriting.h"

#include "platform/PlatformError.h"
#include "platform/host/FileAside.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 copyChunkBytes = 1 << 20;

// The file a write replaces: a link's target, so that a settings file kept elsewhere and
// linked into the program folder stays where the user put it.
QString followedLink(const QString& hostPath)
{
    const QFileInfo destination(hostPath);
    if (!destination.isSymLink())
        return hostPath;
    const QString target = destination.symLinkTarget();
    return target.isEmpty() ? hostPath : target;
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
}

// A folder where the copy's name stands (a link to one included) is not replaced.
void refuseFolderAt(const QString& hostPath, const QString& windowsPath)
{
    if (QFileInfo(hostPath).isDir())
        throw PlatformError(QStringLiteral("Permission denied: %1 is a folder").arg(windowsPath));
    if (!QFileInfo(QFileInfo(hostPath).absolutePath()).isDir())
        throw PlatformError(QStringLiteral("Path not found: %1").arg(windowsPath));
}

CopyEnd copyPieces(const QString& hostSource, const QString& windowsSource, const QString& hostDestination,
                   const QString& windowsDestination, const CopyWatch& watch)
{
    QFile source(hostSource);
    if (!source.open(QIODevice::ReadOnly)) {
        throw PlatformError((source.exists() ? QStringLiteral("Permission denied: %1") : QStringLiteral("File not found: %1"))
                                .arg(windowsSource));
    }
    const qint64 total = source.size();
    qint64 done = 0;

    FileAside destination(hostDestination, windowsDestination);
    destination.keepModeOf(hostDestination);
    while (!source.atEnd()) {
        if (watch.cancelled && watch.cancelled())
            return CopyEnd::Cancelled;   // the file aside goes with it
        const QByteArray chunk = source.read(copyChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw PlatformError(QStringLiteral("Cannot read file: %1 (%2)").arg(windowsSource, source.errorString()));
        destination.write(chunk);
        done += chunk.size();
        if (watch.pieceWritten)
            watch.pieceWritten(done, total);
    }
    destination.replaceTarget();
    return CopyEnd::Complete;
}

} // namespace

void writeWholeFile(const QString& hostPath, const QByteArray& content, const QString& windowsPath)
{
    const QString target = followedLink(hostPath);
    requireWritableDestination(target, windowsPath);
    FileAside file(target, windowsPath);
    file.keepModeOf(target);
    file.write(content);
    file.replaceTarget();
}

void copyWholeFile(const QString& hostSource, const QString& windowsSource,
                   const QString& hostDestination, const QString& windowsDestination)
{
    const QString target = followedLink(hostDestination);
    requireWritableDestination(target, windowsDestination);
    copyPieces(hostSource, windowsSource, target, windowsDestination, CopyWatch{});
}

CopyEnd copyWholeFile(const QString& hostSource, const QString& windowsSource, const QString& hostDestination,
                      const QString& windowsDestination, const CopyWatch& watch)
{
    refuseFolderAt(hostDestination, windowsDestination);
    return copyPieces(hostSource, windowsSource, hostDestination, windowsDestination, watch);
}
