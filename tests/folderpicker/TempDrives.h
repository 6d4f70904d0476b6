#pragma once

#include "platform/host/DriveMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

// Drive letters over temporary folders: C: is the prefix's drive_c, Z: and every other
// letter a folder of the drives file, each with the type and volume label it is given.
// Nothing of the real host is listed.
class TempDrives {
public:
    TempDrives()
    {
        QDir(path()).mkpath(QStringLiteral("prefix/drive_c"));
        QDir(path()).mkpath(QStringLiteral("sys/block"));
        QDir(path()).mkpath(QStringLiteral("by-label"));
        addDrive(QLatin1Char('Z'), folder(QStringLiteral("zroot")), QStringLiteral("fixed"));
        write();
    }

    QString path() const { return m_dir.path(); }
    QString driveC() const { return path() + QStringLiteral("/prefix/drive_c"); }

    // A folder below the temporary root, created with its parents.
    QString folder(const QString& relative) const
    {
        QDir(path()).mkpath(relative);
        return path() + QLatin1Char('/') + relative;
    }

    static void touch(const QString& hostPath)
    {
        QDir().mkpath(QFileInfo(hostPath).absolutePath());
        QFile file(hostPath);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }

    // type: removable, fixed, cdrom, network, ram or unknown. A label makes the folder a
    // mounted device whose label link names it.
    void addDrive(QChar letter, const QString& hostFolder, const QString& type, const QString& label = QString())
    {
        m_drivesFile += QStringLiteral("%1=%2 %3\n").arg(letter).arg(hostFolder, type).toUtf8();
        if (!label.isEmpty()) {
            const QString device = QStringLiteral("moratest%1").arg(++m_devices);
            m_mountTable += QStringLiteral("%1 1 0:%2 / %3 rw,relatime - ext4 /dev/%4 rw\n")
                                .arg(40 + m_devices)
                                .arg(200 + m_devices)
                                .arg(hostFolder, device)
                                .toUtf8();
            std::filesystem::create_symlink(("../../" + device).toStdString(),
                                            (path() + QStringLiteral("/by-label/") + label).toStdString());
        }
        write();
    }

    DriveMap::Sources sources() const
    {
        DriveMap::Sources sources;
        sources.prefix = path() + QStringLiteral("/prefix");
        sources.mountInfoPath = path() + QStringLiteral("/mountinfo");
        sources.sysBlockPath = path() + QStringLiteral("/sys/block");
        sources.diskByLabelPath = path() + QStringLiteral("/by-label");
        return sources;
    }

    std::unique_ptr<DriveMap> map() const { return std::make_unique<DriveMap>(sources()); }

private:
    void write() const
    {
        writeFile(path() + QStringLiteral("/prefix/drives"), m_drivesFile);
        writeFile(path() + QStringLiteral("/mountinfo"),
                  "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n" + m_mountTable);
    }

    static void writeFile(const QString& hostPath, const QByteArray& content)
    {
        QFile file(hostPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }

    QTemporaryDir m_dir;
    QByteArray m_drivesFile;
    QByteArray m_mountTable;
    int m_devices = 0;
};
