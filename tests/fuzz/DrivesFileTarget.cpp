// The drives file's reader over any bytes: every entry it keeps names a letter and an
// absolute, clean host folder.
#include "platform/host/DrivesFile.h"

#include <QDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const DrivesFileEntry& entry : parseDrivesFile(content, QStringLiteral("/prefix/mora"))) {
        if (!entry.letter.isLetter() || entry.letter != entry.letter.toUpper())
            std::abort();
        if (!QDir::isAbsolutePath(entry.hostRoot) || entry.hostRoot != QDir::cleanPath(entry.hostRoot))
            std::abort();
    }
    return 0;
}
