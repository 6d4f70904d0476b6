#pragma once

#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

// A host in a temporary folder: a prefix with drive_c, a mount table, block devices with
// their removable flags, label links and media folders. Nothing outside it is touched
// except Z:, which is the real host root.
class FakeHost {
public:
    FakeHost()
    {
        QDir(path()).mkpath("prefix/drive_c");
        QDir(path()).mkpath("sys/block");
        QDir(path()).mkpath("by-label");
        writeMountTable();
    }

    QString path() const { return m_dir.path(); }
    QString prefix() const { return path() + "/prefix"; }
    QString driveC() const { return prefix() + "/drive_c"; }

    DriveMap::Sources sources() const
    {
        DriveMap::Sources sources;
        sources.prefix = prefix();
        sources.mountInfoPath = path() + "/mountinfo";
        sources.sysBlockPath = path() + "/sys/block";
        sources.diskByLabelPath = path() + "/by-label";
        return sources;
    }

    // A folder below the fake host, created with its parents.
    QString folder(const QString& relative) const
    {
        QDir(path()).mkpath(relative);
        return path() + '/' + relative;
    }

    void writeFile(const QString& hostPath, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(hostPath).absolutePath());
        QFile file(hostPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    // A disk in the block device folder: its removable flag, its SCSI or card type, and
    // the folders of its partitions.
    void addDisk(const QString& disk, bool removable, const QStringList& partitions = {},
                 const QString& deviceType = QString()) const
    {
        const QString folder = path() + "/sys/block/" + disk;
        writeFile(folder + "/removable", removable ? "1\n" : "0\n");
        if (!deviceType.isEmpty())
            writeFile(folder + "/device/type", deviceType.toLatin1() + '\n');
        for (const QString& partition : partitions)
            QDir().mkpath(folder + '/' + partition);
    }

    // A mounted file system; mountPoint may be a folder of the fake host or any path.
    void addMount(const QString& mountPoint, const QString& fsType, const QString& source,
                  const QString& deviceId = QString())
    {
        QString escaped = mountPoint;
        escaped.replace(' ', "\\040");
        ++m_mountsMade;
        const QString id = deviceId.isEmpty() ? QStringLiteral("0:%1").arg(100 + m_mountsMade) : deviceId;
        m_mounts.append(QStringLiteral("%1 1 %2 / %3 rw,relatime shared:7 - %4 %5 rw")
                            .arg(m_mountsMade + 30)
                            .arg(id, escaped, fsType, source));
        writeMountTable();
    }

    void removeMount(const QString& mountPoint)
    {
        QString escaped = mountPoint;
        escaped.replace(' ', "\\040");
        m_mounts.removeIf([&](const QString& line) { return line.section(' ', 4, 4) == escaped; });
        writeMountTable();
    }

    // A label link as udev makes it: the name is the label, the target the device.
    void addLabel(const QString& linkName, const QString& deviceName) const
    {
        std::filesystem::create_symlink(("../../" + deviceName).toStdString(),
                                        (path() + "/by-label/" + linkName).toStdString());
    }

    void writeDrivesFile(const QByteArray& content) const { writeFile(prefix() + "/drives", content); }

private:
    void writeMountTable() const
    {
        // The host's own root file system is always there and never gets a letter of its own.
        QByteArray table = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
        for (const QString& line : m_mounts)
            table += line.toUtf8() + '\n';
        writeFile(path() + "/mountinfo", table);
    }

    QTemporaryDir m_dir;
    QStringList m_mounts;
    int m_mountsMade = 0;
};

// The text the user would see for the host layer's failure in `action`, or "(no failure)".
inline QString failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PlatformError& error) {
        return error.description();
    }
    return QStringLiteral("(no failure)");
}
