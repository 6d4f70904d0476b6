#include "platform/host/MediaDetection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

bool isOpticalFileSystem(const QString& type)
{
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

bool isNetworkFileSystem(const QString& type)
{
    static const QSet<QString> types = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs",
        "fuse.glusterfs", "sshfs", "fuse.sshfs", "davfs", "fuse.davfs2", "fuse.rclone", "fuse.s3fs",
    };
    return types.contains(type);
}

QString readTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

// "/dev/sdb1" -> "sdb1"; links such as /dev/disk/by-uuid/... are followed first.
QString blockDeviceName(const QString& source)
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return {};
    const QString real = QFileInfo(source).canonicalFilePath();
    return QFileInfo(real.isEmpty() ? source : real).fileName();
}

// The whole disk a device belongs to: a partition's folder sits inside its disk's folder.
QString diskOf(const QString& sysBlockPath, const QString& device)
{
    if (QFileInfo::exists(sysBlockPath + '/' + device + "/removable"))
        return device;
    const QStringList disks = QDir(sysBlockPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& disk : disks) {
        if (QFileInfo(sysBlockPath + '/' + disk + '/' + device).isDir())
            return disk;
    }
    return {};
}

} // namespace

std::optional<DriveKind> mediumKind(const MountEntry& mount, const QString& sysBlockPath)
{
    if (isOpticalFileSystem(mount.fsType))
        return DriveKind::CdRom;
    if (isNetworkFileSystem(mount.fsType))
        return DriveKind::Network;

    const QString device = blockDeviceName(mount.source);
    if (device.isEmpty())
        return std::nullopt;
    const QString disk = diskOf(sysBlockPath, device);
    if (disk.isEmpty())
        return std::nullopt;

    const QString diskFolder = sysBlockPath + '/' + disk;
    // SCSI type 5 is an optical drive, whatever file system its disc carries. Built-in SD
    // card readers report their cards as not removable, but the card type says what they are.
    const QString deviceType = readTrimmed(diskFolder + "/device/type");
    if (deviceType == QLatin1String("5"))
        return DriveKind::CdRom;
    if (readTrimmed(diskFolder + "/removable") == QLatin1String("1") || deviceType == QLatin1String("SD"))
        return DriveKind::Removable;
    return std::nullopt;
}
