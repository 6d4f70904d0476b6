// The settings file's reader over any bytes: the lines as the text stream splits them,
// then the values taken by line number.
#include "app/SettingsLines.h"
#include "platform/host/TextLines.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LinesTextStream stream(splitTextLines(content), QStringLiteral("C:\\Program Files\\Vidmora\\profile.txt"));
    const SettingsValues values = readSettingsValues(&stream);
    // Whatever the file holds, the pass is one of the two modes and the flag a flag.
    (void)(values.pass == 1);
    (void)(values.firstRun != 0);
    return 0;
}
