#pragma once

#include "platform/host/DriveMap.h"
#include "platform/host/FileIdentity.h"
#include "platform/host/WholeFileCopy.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The file-system object of the handlers (objFSO). Every path is a Windows path
// resolved through the drive map. Every failure throws PlatformError with a
// description that names the path.

// Drive type codes as the file-system object reports them.
enum FsoDriveType { FsoUnknown = 0, FsoRemovable = 1, FsoFixed = 2, FsoNetwork = 3, FsoCdRom = 4, FsoRamDisk = 5 };

class TextStream {
public:
    virtual ~TextStream() = default;
    virtual QString ReadLine() = 0;        // next line without its line end; throws after the last line
    virtual bool AtEndOfStream() const = 0;
    virtual void Close() = 0;
};

class Drive {
public:
    virtual ~Drive() = default;
    virtual QString DriveLetter() const = 0;
    virtual int DriveType() const = 0;      // FsoDriveType
    virtual bool IsReady() const = 0;
    virtual QString VolumeName() const = 0; // throws when not ready
    virtual double TotalSize() const = 0;   // bytes; throws when not ready
    virtual double FreeSpace() const = 0;   // bytes; throws when not ready
};

class FileSystemObject {
public:
    explicit FileSystemObject(const DriveMap& drives);
    virtual ~FileSystemObject() = default;

    bool FileExists(const QString& path) const;
    bool FolderExists(const QString& path) const;
    std::unique_ptr<TextStream> OpenTextFile(const QString& path) const;
    QString GetDriveName(const QString& root) const;                 // "E:\" -> "E:"
    // Throws when no such drive. Virtual so that tests can give a drive the sizes of a
    // card that a temporary folder cannot have (a full card, one of 64,000,000 bytes).
    virtual std::shared_ptr<Drive> GetDrive(const QString& driveName) const;
    bool DriveExists(const QString& root) const;
    // Copies under the same name into the folder (ending in "\"), replacing a file there.
    void CopyFile(const QString& source, const QString& destinationFolder) const;
    // A copy of the source file onto the destination file, replacing it, resolved now and
    // run later, on any thread, by WholeFileCopy::run (the card copy runs it on a thread of
    // its own). Throws when either path names no drive. Virtual so that tests can act at a
    // chosen piece of a copy.
    virtual WholeFileCopy PrepareCopy(const QString& source, const QString& destination) const;
    // Writes the whole file through a temporary file in the same folder renamed over the
    // old one, so a failure never leaves a truncated file behind.
    void WriteFileAtomically(const QString& path, const QByteArray& content) const;

    // Whether any entry has the name: a file, a folder, or a link, even one that points
    // nowhere. A name that differs only in letter case counts, as paths resolve so.
    bool NameTaken(const QString& path) const;
    // Gives the file at from the name to when no entry has that name: true when renamed,
    // false when the name is taken (nothing changes then). The check and the rename are one
    // step where the file system allows it. Throws on any other failure.
    bool RenameUnlessTaken(const QString& from, const QString& to) const;

    // Which file the path names, following links; empty when it names none. Throws when
    // the path cannot be resolved.
    std::optional<FileIdentity> IdentityOf(const QString& path) const;
    // The stamp of the entry the path names (a link itself, not its target); empty when
    // none has the name.
    std::optional<FileStamp> StampOf(const QString& path) const;
    // The path of the entry that the name names in the folder: the exact name, or an
    // entry whose name differs from it only in letter case when the exact name is missing;
    // the folder and the name as given when neither is there. Throws when the folder
    // cannot be resolved. Virtual so that tests can give a card that ignores letter case.
    virtual QString EntryNamed(const QString& folder, const QString& name) const;
    // Whether the two paths name one folder on the host, whatever their spelling; empty
    // when either cannot be resolved.
    std::optional<bool> SameFolder(const QString& folderA, const QString& folderB) const;
    // The file's size in bytes; 0 when the path names no file.
    double FileSize(const QString& path) const;
    // Whether the volume that holds the path is mounted read-only.
    bool IsReadOnlyVolume(const QString& path) const;
    // When the file was last written; null when the path names no file.
    QDateTime DateLastModified(const QString& path) const;
    // Names, sizes and times of the folder's files and the folder's own time: it changes
    // whenever a file there is written, added or removed. Empty when the folder is missing.
    QByteArray FolderStamp(const QString& folder) const;

    // Listings for the folder tree and the file lists (real names, unsorted).
    QStringList SubFolderNames(const QString& folder) const;
    QStringList FileNames(const QString& folder) const;

    const DriveMap& driveMap() const { return m_drives; }

private:
    const DriveMap& m_drives;
};

// Kernel drive type codes of a drive root ("D:\"): 0 not determined, 1 no such root,
// 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk.
int GetDriveTypeA(const DriveMap& drives, const QString& root);

// Volume label of a drive letter followed by ":" (empty when it cannot be read).
QString VolumeLabel(const DriveMap& drives, const QString& letterColon);
