#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace moraengine {
class WorkingFile;
}

// A new file written beside its target under a hidden name, and put in place only once
// every byte has reached the disk. Each write, the sync and the close are checked: a
// write that the disk refuses only when the data is flushed (a full disk, a card pulled
// out) is caught before the file takes the target's name, so a failure never replaces a
// good file with a short one. A FileAside that is dropped before it is put in place
// removes its file.
//
// Failures throw PlatformError naming windowsPath, the target as the user knows it:
// "Disk full: ...", "Permission denied: ...", "Path not found: ...", "Folder full: ..."
// (a card's top folder that takes no more entries) or "Cannot write file: ... (reason)".
// The folder's own sync is checked too: a rename that may not last is a failure.
class FileAside {
public:
    // Creates the hidden file in the folder of hostTarget. mode: the permissions of the
    // new file before the umask.
    FileAside(const QString& hostTarget, const QString& windowsPath, unsigned mode = 0666);
    ~FileAside();
    FileAside(const FileAside&) = delete;
    FileAside& operator=(const FileAside&) = delete;

    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Gives the file the permission bits of an existing file that it is to replace.
    void keepModeOf(const QString& hostPath);

    // Syncs and closes the file, then renames it over hostTarget (a link there is
    // replaced as a link; nothing is written through it).
    void replaceTarget();
    // Syncs and closes the file, then gives it hostTarget's name only when no entry has
    // that name; returns false when one has (the file then goes with the FileAside).
    bool takeTargetIfFree();
    // Removes the file (also done by the destructor unless the file was put in place).
    void abandon();

    // The working file's host path; empty once it is gone.
    QString hostPath() const;

private:
    // Runs a step of the working file, its failure told as the PlatformError a user reads.
    void guarded(const std::function<void()>& step);

    QString m_windowsPath;
    std::unique_ptr<moraengine::WorkingFile> m_file;
};

// Removes the working files that programs which no longer run (a crash, a power cut, a
// kill) left in the folder; a live program's files and the user's own stay.
void clearLeftoverWorkingFiles(const QString& hostFolder);

// Renames hostFrom to hostTo unless an entry already has the name hostTo (then false, and
// nothing changes). Uses the kernel's no-replace rename; where the file system lacks it,
// a hard link and an unlink; where it lacks both (FAT), a check just before the rename.
// Returns false with errno set on any other failure too; errno is EEXIST when the name
// was taken.
bool renameUnlessTaken(const QString& hostFrom, const QString& hostTo);

// The description a user reads for errno while writing windowsPath.
QString writeFailureText(int error, const QString& windowsPath);
