#include "ProfileManagerImpl.h"

#include "moraengine/ProfileFormat.h"

namespace moraengine {

std::vector<ProfileData> profileCollection(const std::string& profilesFolder)
{
    std::vector<ProfileData> profiles = builtinProfiles();
    std::vector<ProfileData> installed = loadProfileFolder(profilesFolder);
    profiles.insert(profiles.end(), installed.begin(), installed.end());
    return profiles;
}

std::string ProfileManagerImpl::profileDetails(const std::string& profileName, int /*flags*/) const
{
    // Read afresh: the profile editor may have changed the folder since the last call.
    for (const ProfileData& profile : profileCollection(m_folder)) {
        if (profile.name == profileName)
            return describeProfile(profile);
    }
    throw EngineError("There is no profile named \"" + profileName + "\".");
}

} // namespace moraengine
