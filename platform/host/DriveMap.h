#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <optional>

// Drive letters of the Windows-shaped programs, each mapped onto a host folder.
//   C: -> <prefix>/drive_c     Z: -> /
//   D: on -> mounted removable, optical and network media (mount table)
//   <prefix>/drives            optional overrides: "E=/media/me/CARD [removable|fixed|cdrom|network|ram|unknown]"
enum class DriveKind { Unknown, Removable, Fixed, Network, CdRom, RamDisk };

struct DriveEntry {
    QChar letter;      // upper case
    QString hostRoot;  // absolute host folder, no trailing slash except "/"
    DriveKind kind = DriveKind::Fixed;
    QString device;    // block device or share mounted at hostRoot ("/dev/sdb1"); empty for plain folders
    bool readOnly = false; // the medium at hostRoot is mounted read-only
};

class DriveMap {
public:
    // Where the drive map reads the host's state; tests point these at temporary files.
    struct Sources {
        QString prefix;                                 // the prefix folder
        QString mountInfoPath = "/proc/self/mountinfo"; // host mount table
        QString sysBlockPath = "/sys/block";            // removable flags of block devices
        QString diskByLabelPath = "/dev/disk/by-label"; // volume labels of block devices
    };

    explicit DriveMap(const Sources& sources);
    DriveMap(const DriveMap& other);
    DriveMap& operator=(const DriveMap& other);

    // The drive map of this machine: prefix $XDG_DATA_HOME/mora (~/.local/share/mora).
    static DriveMap fromHost();
    static QString defaultPrefix();

    const QString& prefix() const { return m_sources.prefix; }
    const Sources& sources() const { return m_sources; }
    // Media come and go while the program runs (a card put into a reader after start-up),
    // so each lookup re-reads the mount table and the drives file; a medium keeps its
    // letter for as long as it stays mounted. A lookup does so under the map's lock, so
    // any thread may ask.
    QList<DriveEntry> drives() const;                  // in letter order
    std::optional<DriveEntry> drive(QChar letter) const;

    // The volume label of a drive ("" when none can be read).
    QString volumeLabel(const DriveEntry& drive) const;

    // "C:\Program Files\x" -> "<prefix>/drive_c/Program Files/x". Each component that
    // does not exist with its exact name is matched ignoring letter case. Throws
    // PlatformError when the path names no mapped drive.
    QString toHostPath(const QString& windowsPath) const;
    // The reverse: the most specific drive whose root holds the host path.
    QString toWindowsPath(const QString& hostPath) const;

    // "C:\Windows", the Windows directory of this drive map.
    QString windowsDirectory() const;

private:
    void refresh() const;

    Sources m_sources;
    mutable QMutex m_lock;
    mutable QList<DriveEntry> m_drives;
    mutable QByteArray m_lastMountTable;
    mutable QByteArray m_lastDrivesFile;
    mutable bool m_scanned = false;
};
