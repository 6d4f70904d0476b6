#include "app/SettingsLines.h"
#include "app/StepByStep.h"

#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"

namespace {

QString nextLine(TextStream* stream)
{
    if (!stream)
        throw PlatformError(QStringLiteral("File not open"));
    return stream->ReadLine();
}

} // namespace

SettingsValues readSettingsValues(TextStream* stream)
{
    SettingsValues values;
    skipOnFailure([&] { nextLine(stream); });
    skipOnFailure([&] { values.profileName = nextLine(stream); });
    skipOnFailure([&] { nextLine(stream); });
    skipOnFailure([&] { nextLine(stream); });
    skipOnFailure([&] { values.recalc = nextLine(stream); });
    skipOnFailure([&] { nextLine(stream); });
    skipOnFailure([&] { nextLine(stream); });
    // Text that is no number (or does not fit 16 bits) fails to convert and counts as
    // missing.
    skipOnFailure([&] { values.pass = NumberConversions::textToInt16(nextLine(stream)); });
    skipOnFailure([&] { nextLine(stream); });
    skipOnFailure([&] { nextLine(stream); });
    skipOnFailure([&] { values.firstRun = NumberConversions::textToInt16(nextLine(stream)); });
    return values;
}
