#include "CoverRewrite.h"

#include "AsfPicture.h"
#include "UniqueFd.h"
#include "moraengine/WorkingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moraengine {
namespace {

// The header object's GUID and size come first; the size says how much to read.
constexpr std::size_t kHeaderStart = 24;
// FFmpeg's muxer writes a header of a few kilobytes; anything near this is not its header.
constexpr uint64_t kMaxHeaderBytes = 64u << 20;
constexpr std::size_t kCopyPiece = 1 << 20;

bool readAt(int fd, uint8_t* data, std::size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Appends count bytes of from, read from at on, to the end of what was written to to.
// The kernel copies within a file system (without the bytes passing through here, or
// sharing the blocks where the file system can); where it cannot, they are read and
// written through piece.
bool copyRest(int from, off_t at, int to, uint64_t count, std::vector<uint8_t>& piece)
{
    while (count > 0) {
        const ssize_t n = ::copy_file_range(from, &at, to, nullptr, count, 0);
        if (n > 0) {
            count -= static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP))
            return false;
        break;
    }
    while (count > 0) {
        const std::size_t size = static_cast<std::size_t>(std::min<uint64_t>(count, piece.size()));
        if (!readAt(from, piece.data(), size, at) || writeAll(to, piece.data(), size) != 0)
            return false;
        at += static_cast<off_t>(size);
        count -= size;
    }
    return true;
}

} // namespace

int withCoverPicture(int fd, const std::string& hiddenPath, bool unnamed, const CoverPicture& cover)
{
    // The output was opened for writing only; its own entry in /proc opens it again for
    // reading, with or without a name.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const UniqueFd reader(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (reader.get() < 0 || ::fstat(reader.get(), &status) != 0)
        return -1;
    const auto fileSize = static_cast<uint64_t>(status.st_size);

    uint8_t start[kHeaderStart + 8] = {};
    if (fileSize < sizeof start || !readAt(reader.get(), start, sizeof start, 0))
        return -1;
    uint64_t headerSize = 0;
    for (int i = 7; i >= 0; --i)
        headerSize = headerSize << 8 | start[16 + i];
    if (headerSize < sizeof start || headerSize > fileSize || headerSize > kMaxHeaderBytes)
        return -1;
    std::vector<uint8_t> header(static_cast<std::size_t>(headerSize));
    if (!readAt(reader.get(), header.data(), header.size(), 0))
        return -1;
    const auto grown = headerWithPicture(header, fileSize - headerSize, cover);
    if (!grown)
        return -1;

    // Everything that may run out of memory comes first: once the second file exists, only
    // calls that report their failure run, and a failure removes it.
    const std::string folder = std::filesystem::path(hiddenPath).parent_path().string();
    const std::string aside = hiddenPath + ".cover";
    std::vector<uint8_t> piece(kCopyPiece);
    UniqueFd writer(unnamed ? ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                            : ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (writer.get() < 0)
        return -1;
    bool whole = writeAll(writer.get(), grown->data(), grown->size()) == 0
        && copyRest(reader.get(), static_cast<off_t>(headerSize), writer.get(), fileSize - headerSize, piece);
    // A named output is replaced in one step, so that its name always holds a whole file.
    // Both names are working names of this job's: the folder is synced once the output
    // takes its own name.
    if (whole && !unnamed)
        whole = std::rename(aside.c_str(), hiddenPath.c_str()) == 0;
    if (!whole) {
        if (!unnamed)
            ::unlink(aside.c_str());
        return -1;
    }
    return writer.release();
}

} // namespace moraengine
