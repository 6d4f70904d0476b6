#pragma once

// Whole files written the safe way, for the engine, the profile format and the host layer
// alike: a hidden working file beside the target, every write and the sync checked, then
// one rename into place and a sync of the folder, so that a failure or a crash never
// leaves a short file under the target's name. No Qt: the engine uses it too.

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace moraengine {

// What a working file is on its way to; the ending of its hidden name.
enum class WorkingKind {
    Encoding,   // an encoder's output: ".NAME.PID-N.encoding"
    Saving,     // a whole file saved or copied: ".NAME.PID-N.saving"
};

// One file as it was at one moment: which file (device and inode) and whether it has
// changed since (size and change time). A file replaced, rewritten or swapped for another
// under its name has another stamp.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The stamp of the entry at path itself (a link is not followed); empty when nothing has
// the name.
std::optional<FileStamp> stampOf(const std::string& path);

// A write that failed: errno, and whether the folder had no room for one more entry (a
// FAT card's top folder holds a fixed number) though the volume had space.
class WriteFailure : public std::runtime_error {
public:
    WriteFailure(int error, bool folderFull = false);
    int error() const { return m_error; }
    bool folderFull() const { return m_folderFull; }

private:
    int m_error;
    bool m_folderFull;
};

// The hidden name of a working file beside target for this process: a dot in front, so
// file lists do not show it, then the target's name, the process and a counter, and the
// kind's ending. The target's part is shortened (never inside a character) where the
// whole would not fit the folder's longest name with `spare` bytes more, so any name the
// file system accepts gets a working name.
std::string workingNameBeside(const std::string& target, WorkingKind kind, std::size_t spare = 0);

// Removes the working files that processes which no longer run left in folder: a crash,
// a power cut or kill -9 while they wrote. Only names of the exact working pattern, and
// only when their process is gone (or is now another program that does not hold the file
// open); nothing on a network file system, where the writer may be another machine.
// Failures are ignored: this is housekeeping.
void clearLeftoverWorkingFiles(const std::string& folder);

// Whether the creation of a new entry in folder failed with error because the folder is
// full (a FAT16 card's top folder holds 512 entries) rather than for the error's reason.
bool folderRefusesNewEntries(const std::string& folder, int error);

// Renames from to to unless an entry already has the name to: false then, with errno
// EEXIST, and nothing changes. The kernel's no-replace rename where the file system has
// it; a hard link and an unlink where it lacks that; on FAT, which has neither, a check
// just before the rename. Any other failure returns false with errno set, and from is
// left as the one name of its file.
bool renameUnlessTaken(const std::string& from, const std::string& to);

// Renames from to to where to is free, or where it still holds the very file of `only`;
// anything else under the name stays, and the result is false with errno EEXIST. With
// `only` empty nothing is replaced. Processes of ours that place files into one folder
// take turns (a lock on the folder), so two of them never both replace the same file.
bool renameReplacingOnly(const std::string& from, const std::string& to, const std::optional<FileStamp>& only);

// Writes all of data to fd, however the kernel splits it: a write that a signal
// interrupted is repeated, a short one continued. 0, or the errno of the write that
// failed. A write that takes nothing is a full disk (ENOSPC), and so is a failed write
// to a regular file on a volume without room for the rest: some drivers (FAT through
// FUSE among them) refuse it with another errno. The one write loop of our files.
int writeAll(int fd, const void* data, std::size_t size);

// Syncs the folder that holds path, so that a rename into it lasts; 0, or the errno of a
// sync that failed. A file system that cannot sync a folder at all (some FUSE ones) is 0.
int syncFolderOf(const std::string& path);

// A new file beside its target under a working name (mode: before the umask), written,
// synced and put in place; dropped before that, it removes itself. Every step throws
// WriteFailure.
class WorkingFile {
public:
    WorkingFile(const std::string& target, WorkingKind kind, unsigned mode = 0666);
    ~WorkingFile();
    WorkingFile(const WorkingFile&) = delete;
    WorkingFile& operator=(const WorkingFile&) = delete;

    void write(const char* data, std::size_t size);
    // Gives the file the permission bits of the file at path, where there is one.
    void keepModeOf(const std::string& path);
    // Syncs and closes the file, renames it over the target and syncs the folder. A
    // failing folder sync is a failure: the file is in place but may not last.
    void replaceTarget();
    // As replaceTarget, but the target's name is taken only where no entry has it; false
    // when one has (the working file then goes with this object).
    bool takeTargetIfFree();
    // Removes the working file unless it was put in place (the destructor does too).
    void abandon() noexcept;

    const std::string& path() const { return m_path; }
    int fd() const { return m_fd; }

private:
    void syncAndClose();
    [[noreturn]] void fail(int error);

    std::string m_target;
    std::string m_path;
    int m_fd = -1;
    bool m_placed = false;
};

} // namespace moraengine
