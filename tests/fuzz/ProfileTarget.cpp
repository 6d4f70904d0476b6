// The .prx reader over any bytes; a profile it accepts is checked, described and
// written again, and what is written must read back as the same profile.
#include "moraengine/ProfileFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    moraengine::ProfileData profile;
    try {
        profile = moraengine::parseProfile(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const moraengine::ProfileFormatError&) {
        return 0;
    }
    (void)moraengine::profileProblem(profile);
    (void)moraengine::describeProfile(profile);
    const std::string written = moraengine::serializeProfile(profile);
    const moraengine::ProfileData again = moraengine::parseProfile(written);
    if (moraengine::serializeProfile(again) != written)
        std::abort();
    return 0;
}
