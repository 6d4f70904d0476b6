// The mount table's reader over any bytes, as /proc/self/mountinfo might hold them.
#include "platform/host/MountTable.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const MountEntry& entry : parseMountInfo(content))
        (void)entry.mountPoint.size();
    return 0;
}
