/*
 * Lays out a throwaway prefix on disk and points the services at the fakes and at a drive map over
 * that prefix. The folders must exist before reloadDrives builds the map from their paths.
 */
#include "common/TestServices.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>

void RecordingProgramStarter::StartProgram(const QString& program, const QString& argument)
{
    // Logged before the possible throw, so a failed start is in attempts but not in starts.
    attempts.append({program, argument});
    if (!failWith.isEmpty())
        throw PlatformError(failWith);
    starts.append({program, argument});
}

TestServices::TestServices()
{
    const QDir root(m_prefix.path());
    root.mkpath(QStringLiteral("drive_c/Windows"));
    root.mkpath(QStringLiteral("drive_c/Program Files/Vidmora"));
    root.mkpath(QStringLiteral("sys/block"));
    root.mkpath(QStringLiteral("dev/disk/by-label"));
    // Opening for writing creates an empty file: a mount table without entries.
    QFile mounts(root.filePath(QStringLiteral("mountinfo")));
    mounts.open(QIODevice::WriteOnly);
    reloadDrives();
    services.boxes = &boxes;
    services.clock = &clock;
    services.starter = &starter;
    services.programFolder = QStringLiteral("C:\\Program Files\\Vidmora");
}

void TestServices::reloadDrives()
{
    const QDir root(m_prefix.path());
    DriveMap::Sources sources;
    sources.prefix = root.path();
    sources.mountInfoPath = root.filePath(QStringLiteral("mountinfo"));
    sources.sysBlockPath = root.filePath(QStringLiteral("sys/block"));
    sources.diskByLabelPath = root.filePath(QStringLiteral("dev/disk/by-label"));
    drives = std::make_unique<DriveMap>(sources);
    // The assignment above destroyed the former map, so the plain pointer must be renewed with it.
    services.drives = drives.get();
}
