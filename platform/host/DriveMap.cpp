#include "platform/host/DriveMap.h"
#include "platform/host/SharedInstallation.h"

#include "platform/PlatformError.h"
#include "platform/host/DriveAssignment.h"
#include "platform/host/DrivesFile.h"
#include "platform/host/HostPathResolver.h"
#include "platform/host/MountTable.h"
#include "platform/host/VolumeLabels.h"
#include "platform/host/WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files under /proc report no size, so read until the end rather than by size.
    return file.readAll();
}

QString normalisedPrefix(const QString& prefix)
{
    const QString folder = prefix.isEmpty() ? DriveMap::defaultPrefix() : prefix;
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

DriveMap::Sources withNormalisedPrefix(DriveMap::Sources sources)
{
    sources.prefix = normalisedPrefix(sources.prefix);
    return sources;
}

} // namespace

DriveMap::DriveMap(const Sources& sources)
    : m_sources(withNormalisedPrefix(sources))
{
}

DriveMap::DriveMap(const DriveMap& other)
{
    *this = other;
}

DriveMap& DriveMap::operator=(const DriveMap& other)
{
    if (this == &other)
        return *this;
    QList<DriveEntry> drives;
    QByteArray mountTable;
    QByteArray drivesFile;
    bool scanned = false;
    {
        QMutexLocker otherLock(&other.m_lock);
        drives = other.m_drives;
        mountTable = other.m_lastMountTable;
        drivesFile = other.m_lastDrivesFile;
        scanned = other.m_scanned;
    }
    QMutexLocker lock(&m_lock);
    m_sources = other.m_sources;
    m_drives = drives;
    m_lastMountTable = mountTable;
    m_lastDrivesFile = drivesFile;
    m_scanned = scanned;
    return *this;
}

DriveMap DriveMap::fromHost()
{
    Sources sources;
    sources.prefix = defaultPrefix();
    return DriveMap(sources);
}

QString DriveMap::defaultPrefix()
{
    return sharedinstall::userPrefix();
}

void DriveMap::refresh() const
{
    const QByteArray mountTable = readWholeFile(m_sources.mountInfoPath);
    const QByteArray drivesFile = readWholeFile(m_sources.prefix + "/drives");
    if (m_scanned && mountTable == m_lastMountTable && drivesFile == m_lastDrivesFile)
        return;
    m_drives = assignDriveLetters(m_sources.prefix, parseMountInfo(mountTable),
                                  parseDrivesFile(drivesFile, m_sources.prefix),
                                  m_sources.sysBlockPath, m_drives);
    m_lastMountTable = mountTable;
    m_lastDrivesFile = drivesFile;
    m_scanned = true;
}

QList<DriveEntry> DriveMap::drives() const
{
    QMutexLocker lock(&m_lock);
    refresh();
    return m_drives;
}

std::optional<DriveEntry> DriveMap::drive(QChar letter) const
{
    const QChar wanted = letter.toUpper();
    for (const DriveEntry& entry : drives()) {
        if (entry.letter == wanted)
            return entry;
    }
    return std::nullopt;
}

QString DriveMap::volumeLabel(const DriveEntry& drive) const
{
    return volumeLabelOf(drive, m_sources.diskByLabelPath);
}

QString DriveMap::toHostPath(const QString& windowsPath) const
{
    const auto parsed = parseWindowsPath(windowsPath);
    if (!parsed)
        throw PlatformError(QStringLiteral("Path not found: %1").arg(windowsPath));
    const auto entry = drive(parsed->letter);
    if (!entry)
        throw PlatformError(QStringLiteral("Path not found: %1 (there is no drive %2:)").arg(windowsPath, parsed->letter));
    return resolveOnHost(entry->hostRoot, parsed->components);
}

QString DriveMap::toWindowsPath(const QString& hostPath) const
{
    if (hostPath.isEmpty())
        throw PlatformError(QStringLiteral("Path not found: (empty path)"));
    const QString path = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());

    std::optional<DriveEntry> holder;
    for (const DriveEntry& entry : drives()) {
        const QString& root = entry.hostRoot;
        const bool holds = root == QLatin1String("/") || path == root || path.startsWith(root + '/');
        if (holds && (!holder || root.size() > holder->hostRoot.size()))
            holder = entry;
    }
    if (!holder)
        throw PlatformError(QStringLiteral("Path not found: %1 (no drive holds it)").arg(hostPath));

    QString rest = holder->hostRoot == QLatin1String("/") ? path.mid(1) : path.mid(holder->hostRoot.size() + 1);
    rest.replace('/', '\\');
    return QString(holder->letter) + ":\\" + rest;
}

QString DriveMap::windowsDirectory() const
{
    return QStringLiteral("C:\\Windows");
}
