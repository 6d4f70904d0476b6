#pragma once

#include "moraengine/EngineApi.h"

namespace moraengine {

class ProfileManagerImpl : public ProfileManager {
public:
    explicit ProfileManagerImpl(std::string profilesFolder) : m_folder(std::move(profilesFolder)) {}
    std::string profileDetails(const std::string& profileName, int flags) const override;

private:
    std::string m_folder;
};

// The built-in profiles followed by the folder's: the encoder's profile collection.
std::vector<ProfileData> profileCollection(const std::string& profilesFolder);

} // namespace moraengine
