#include "platform/host/HostDrive.h"

#include "platform/PlatformError.h"
#include "platform/host/VolumeLabels.h"

#include <QFileInfo>
#include <QStorageInfo>

bool isDriveReady(const DriveEntry& drive)
{
    const QFileInfo root(drive.hostRoot);
    return root.isDir() && root.isReadable();
}

int fsoDriveTypeOf(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable: return FsoRemovable;
    case DriveKind::Fixed: return FsoFixed;
    case DriveKind::Network: return FsoNetwork;
    case DriveKind::CdRom: return FsoCdRom;
    case DriveKind::RamDisk: return FsoRamDisk;
    case DriveKind::Unknown: break;
    }
    return FsoUnknown;
}

QString HostDrive::DriveLetter() const
{
    return QString(m_entry.letter);
}

int HostDrive::DriveType() const
{
    return fsoDriveTypeOf(m_entry.kind);
}

bool HostDrive::IsReady() const
{
    return isDriveReady(m_entry);
}

void HostDrive::requireReady() const
{
    if (!isDriveReady(m_entry))
        throw PlatformError(QStringLiteral("Drive not ready: %1:").arg(m_entry.letter));
}

QString HostDrive::VolumeName() const
{
    requireReady();
    return volumeLabelOf(m_entry, m_byLabelPath);
}

double HostDrive::TotalSize() const
{
    requireReady();
    const QStorageInfo storage(m_entry.hostRoot);
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() < 0)
        throw PlatformError(QStringLiteral("Drive not ready: %1: (its size cannot be read)").arg(m_entry.letter));
    return double(storage.bytesTotal());
}

double HostDrive::FreeSpace() const
{
    requireReady();
    const QStorageInfo storage(m_entry.hostRoot);
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        throw PlatformError(QStringLiteral("Drive not ready: %1: (its free space cannot be read)").arg(m_entry.letter));
    return double(storage.bytesAvailable());
}
