// The media length probe over any bytes. The probe reads files by name, so the input is
// written to a file of this process first; its first byte picks the extension, which
// FFmpeg weighs when it guesses the format.
#include "moraengine/MediaLength.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const char* const kExtensions[] = {".vob", ".dat", ".mpg", ".avi", ".wmv", ".wav", ".mp3", ".mpeg"};

std::string scratchFile(uint8_t selector)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/mora-fuzz-media-" + std::to_string(::getpid())
           + kExtensions[selector % (sizeof kExtensions / sizeof *kExtensions)];
}

} // namespace

// As in the programs: FFmpeg's commentary on damaged input is not printed.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = scratchFile(data[0]);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data + 1, 1, size - 1, file) == size - 1;
    std::fclose(file);
    if (written) {
        try {
            const moraengine::MediaLength length = moraengine::measureMediaLength(path);
            (void)length.milliseconds;
        } catch (const moraengine::MediaProbeError&) {
        }
    }
    std::remove(path.c_str());
    return 0;
}
