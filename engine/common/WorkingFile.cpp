#include "moraengine/WorkingFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace moraengine {
namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* endingOf(WorkingKind kind)
{
    return kind == WorkingKind::Encoding ? ".encoding" : ".saving";
}

// A folder descriptor that closes itself; errno survives the close.
class FolderFd {
public:
    explicit FolderFd(const std::string& folder) : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderFd()
    {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
    }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The longest name the folder takes, in bytes.
std::size_t longestNameIn(const std::string& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// At most `bytes` bytes of text, never ending inside a UTF-8 character.
std::string cutToBytes(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// A working name's parts: ".NAME.PID-N.encoding" or ".saving", and an engine's cover
// rewrite of one, which adds ".cover". Anything else is not ours.
std::optional<pid_t> writerOfWorkingName(const std::string& name)
{
    std::string rest = name;
    const std::string cover = ".cover";
    if (rest.size() > cover.size() && rest.compare(rest.size() - cover.size(), cover.size(), cover) == 0)
        rest.resize(rest.size() - cover.size());
    std::size_t endingSize = 0;
    for (const char* ending : {".encoding", ".saving"}) {
        const std::size_t size = std::strlen(ending);
        if (rest.size() > size && rest.compare(rest.size() - size, size, ending) == 0)
            endingSize = size;
    }
    if (endingSize == 0 || rest.size() < 2 || rest[0] != '.')
        return std::nullopt;
    rest.resize(rest.size() - endingSize);
    // Now ".NAME.PID-N": the counter, a dash, the process, a dot.
    std::size_t i = rest.size();
    const auto digitsBack = [&] {
        const std::size_t end = i;
        while (i > 0 && rest[i - 1] >= '0' && rest[i - 1] <= '9')
            --i;
        return end - i;
    };
    if (digitsBack() == 0 || i == 0 || rest[--i] != '-')
        return std::nullopt;
    const std::size_t pidEnd = i;
    const std::size_t pidDigits = digitsBack();
    if (pidDigits == 0 || pidDigits > 9 || i < 2 || rest[--i] != '.' || i < 2)
        return std::nullopt;   // i is now the dot before the process; ".X" at least before it
    const long pid = std::strtol(rest.substr(pidEnd - pidDigits, pidDigits).c_str(), nullptr, 10);
    if (pid <= 0)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

// The file systems where the writer of a working file may be another machine, whose
// processes this one cannot see.
bool onNetworkFileSystem(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return true;
    std::ifstream mounts("/proc/self/mountinfo");
    if (!mounts)
        return true;
    const std::string device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != device)
            continue;
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos)
            return true;
        std::istringstream tail(line.substr(separator + 3));
        std::string type;
        tail >> type;
        for (const char* network : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "afs", "coda", "glusterfs",
                                    "lustre", "fuse.sshfs", "fuse.rclone", "fuse.glusterfs", "fuse.s3fs", "fuse.gcsfuse"})
            if (type == network)
                return true;
        return false;
    }
    // Not listed by its number (a btrfs subvolume has one of its own): the volume's kind.
    struct statfs volume {};
    if (::statfs(folder.c_str(), &volume) != 0)
        return true;
    for (const unsigned long network : {0x6969UL, 0x517BUL, 0xFF534D42UL, 0xFE534D42UL, 0x01021997UL, 0x00C36400UL,
                                        0x5346414FUL, 0x73757245UL, 0x65735546UL})
        if (static_cast<unsigned long>(volume.f_type) == network)
            return true;   // NFS, SMB, CIFS, SMB2, 9P, Ceph, AFS, Coda; FUSE of an unknown kind
    return false;
}

bool programIsOurs(const std::string& exe)
{
    std::string name = nameOf(exe);
    const std::string deleted = " (deleted)";
    if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0)
        name.resize(name.size() - deleted.size());
    for (const char* ours : {"Vidmora", "Sonmora", "mora-convert", "WMProEdt", "WMProEdt.exe"})
        if (name == ours)
            return true;
    return false;
}

bool processHoldsFile(pid_t pid, const struct stat& file)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* folder = ::opendir(fds.c_str());
    if (!folder)
        return true;   // cannot look: it may
    bool holds = false;
    while (const dirent* entry = ::readdir(folder)) {
        struct stat open {};
        if (entry->d_name[0] != '.' && ::stat((fds + "/" + entry->d_name).c_str(), &open) == 0
            && open.st_dev == file.st_dev && open.st_ino == file.st_ino) {
            holds = true;
            break;
        }
    }
    ::closedir(folder);
    return holds;
}

bool processHasEngine(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("WMEncEng.dll") != std::string::npos)
            return true;
    return false;
}

// Whether the process of a working file's name may still be writing it: it runs, and it
// is one of our programs or holds the file open. A process number that came back for
// another program after ours ended is not the writer.
bool writerMayRun(pid_t pid, const struct stat& file)
{
    if (pid == ::getpid())
        return true;
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    char exe[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, PATH_MAX);
    if (length <= 0)
        return true;   // cannot tell: left alone
    return programIsOurs(std::string(exe, static_cast<std::size_t>(length))) || processHasEngine(pid)
        || processHoldsFile(pid, file);
}

// Some drivers (FAT through FUSE among them) refuse a write on a full volume with another
// error than "no space"; the volume's free space tells.
// Only a regular file's volume tells: a pipe's or a terminal's has no room to speak of.
int fullVolumeAsSuch(int fd, int error, std::size_t stillToWrite)
{
    struct stat file {};
    struct statvfs volume {};
    if (error != ENOSPC && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && ::fstatvfs(fd, &volume) == 0
        && static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize < stillToWrite)
        return ENOSPC;
    return error;
}

bool isMountRoot(const std::string& folder)
{
    struct stat self {};
    struct stat parent {};
    if (::stat(folder.c_str(), &self) != 0 || ::stat((folder + "/..").c_str(), &parent) != 0)
        return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

} // namespace

std::optional<FileStamp> stampOf(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_ctim};
}

WriteFailure::WriteFailure(int error, bool folderFull)
    : std::runtime_error(folderFull ? "the folder is full" : std::strerror(error)), m_error(error),
      m_folderFull(folderFull)
{
}

std::string workingNameBeside(const std::string& target, WorkingKind kind, std::size_t spare)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(target);
    const std::string tail = "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + endingOf(kind);
    const std::size_t longest = longestNameIn(folder);
    const std::size_t fixed = 1 + tail.size() + spare;
    const std::string visible = cutToBytes(nameOf(target), longest > fixed ? longest - fixed : 1);
    const std::string name = "." + visible + tail;
    return folder == "/" ? "/" + name : (target.find('/') == std::string::npos ? name : folder + "/" + name);
}

void clearLeftoverWorkingFiles(const std::string& folder)
{
    if (onNetworkFileSystem(folder))
        return;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<pid_t> writer = writerOfWorkingName(entry->d_name);
        if (!writer)
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat file {};
        if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
            continue;
        if (!writerMayRun(*writer, file))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

bool folderRefusesNewEntries(const std::string& folder, int error)
{
    if (error != EACCES && error != EPERM && error != ENOSPC)
        return false;
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0 || (volume.f_flag & ST_RDONLY) != 0 || volume.f_bavail == 0)
        return false;
    // Room on the volume but no new entry: only a folder of fixed size, a FAT card's top
    // folder, refuses that, and some drivers say "permission denied" for it.
    return error == ENOSPC || isMountRoot(folder);
}

bool renameUnlessTaken(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A link fails rather than replaces, as the rename above does.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return true;
        // The file would stay under two names: the new one goes again.
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
        return false;
    // No way to refuse in one step on this file system: the check comes just before the
    // rename.
    struct stat entry {};
    if (::lstat(to.c_str(), &entry) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool renameReplacingOnly(const std::string& from, const std::string& to, const std::optional<FileStamp>& only)
{
    // Released when the descriptor closes. A file system without locks places unlocked.
    const FolderFd folder(folderOf(to));
    if (folder.get() >= 0)
        while (::flock(folder.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    const std::optional<FileStamp> now = stampOf(to);
    if (!now)
        return renameUnlessTaken(from, to);
    if (only && *now == *only)
        return std::rename(from.c_str(), to.c_str()) == 0;
    errno = EEXIST;
    return false;
}

int writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing makes no progress: the disk is full.
        if (n <= 0)
            return n < 0 ? fullVolumeAsSuch(fd, errno, size - done) : ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int syncFolderOf(const std::string& path)
{
    const FolderFd folder(folderOf(path));
    if (folder.get() < 0)
        return 0;
    if (::fsync(folder.get()) == 0)
        return 0;
    const int error = errno;
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EBADF ? 0 : error;
}

WorkingFile::WorkingFile(const std::string& target, WorkingKind kind, unsigned mode) : m_target(target)
{
    const std::string folder = folderOf(target);
    clearLeftoverWorkingFiles(folder);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_path = workingNameBeside(target, kind);
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST) {
            const int error = errno;
            m_path.clear();
            throw WriteFailure(error, folderRefusesNewEntries(folder, error));
        }
    }
    if (m_fd < 0) {
        m_path.clear();
        throw WriteFailure(EEXIST);
    }
}

WorkingFile::~WorkingFile()
{
    abandon();
}

void WorkingFile::abandon() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_placed && !m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

void WorkingFile::fail(int error)
{
    abandon();
    throw WriteFailure(error);
}

void WorkingFile::write(const char* data, std::size_t size)
{
    if (const int error = writeAll(m_fd, data, size))
        fail(error);
}

void WorkingFile::keepModeOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        ::fchmod(m_fd, info.st_mode & 07777);
}

void WorkingFile::syncAndClose()
{
    // Data that a file system keeps in memory reaches the disk here; a full or failing
    // disk says so now at the latest.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        fail(fullVolumeAsSuch(m_fd, errno, 1));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

void WorkingFile::replaceTarget()
{
    syncAndClose();
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0)
        fail(errno);
    m_placed = true;
    if (const int error = syncFolderOf(m_target))
        throw WriteFailure(error);
}

bool WorkingFile::takeTargetIfFree()
{
    syncAndClose();
    if (!renameUnlessTaken(m_path, m_target)) {
        if (errno != EEXIST)
            fail(errno);
        return false;
    }
    m_placed = true;
    if (const int error = syncFolderOf(m_target))
        throw WriteFailure(error);
    return true;
}

} // namespace moraengine
