// The media length probe over any bytes. The probe reads files by name, so the input is
// written to a file of this process first.
#include "ScratchInput.h"

#include "moraengine/MediaLength.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const kExtensions[] = {".vob", ".dat", ".mpg", ".avi", ".wmv", ".wav", ".mp3", ".mpeg"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = morafuzz::writeInputFile("media", data, size, kExtensions);
    if (path.empty())
        return 0;
    try {
        const moraengine::MediaLength length = moraengine::measureMediaLength(path);
        (void)length.milliseconds;
    } catch (const moraengine::MediaProbeError&) {
    }
    std::remove(path.c_str());
    return 0;
}
