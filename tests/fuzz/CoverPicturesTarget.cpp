// The pictures the engine reads itself from a source's header bytes: the APIC frames of
// an ID3v2 tag and the WM/Picture attributes of an ASF header's metadata library. Any
// bytes: nothing read may lie outside them, and a picture read must be of the size its
// frame or attribute gave.
#include "engine/src/AsfPicture.h"
#include "engine/src/Id3Pictures.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    for (const auto& picture : moraengine::id3Pictures(bytes)) {
        if (picture.data.size() > size || picture.type > 255)
            std::abort();
    }
    for (const auto& picture : moraengine::picturesInTheLibrary(bytes)) {
        if (picture.data.size() > size || picture.type > 255)
            std::abort();
    }
    return 0;
}
