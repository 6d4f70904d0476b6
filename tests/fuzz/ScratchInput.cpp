/*
 * Puts fuzz bytes on disk for readers that open files by name; the caller removes the file after
 * use.
 */
#include "ScratchInput.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace morafuzz {

std::string scratchPath(const char* what, const char* extension)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/mora-fuzz-" + what + "-" + std::to_string(::getpid())
           + extension;
}

std::string writeInputFile(const char* what, const uint8_t* data, size_t size, const char* const* extensions,
                           size_t extensionCount)
{
    if (size == 0)
        return {};
    const std::string path = scratchPath(what, extensions[data[0] % extensionCount]);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return {};
    const bool written = std::fwrite(data + 1, 1, size - 1, file) == size - 1;
    // Buffered bytes may reach the disk only at fclose, so its result counts too, and it comes
    // first so the file is closed even after a short write.
    if (std::fclose(file) == 0 && written)
        return path;
    std::remove(path.c_str());
    return {};
}

} // namespace morafuzz
