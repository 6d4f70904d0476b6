#include "EncoderImpl.h"
#include "ProfileManagerImpl.h"

extern "C" {
#include <libavutil/log.h>
}

#include <dlfcn.h>
#include <filesystem>

namespace moraengine {
namespace {

// "Profiles" beside the file this library was loaded from.
std::string defaultProfilesFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&MoraEngineCreate), &info) == 0 || !info.dli_fname)
        return "Profiles";
    return (std::filesystem::path(info.dli_fname).parent_path() / "Profiles").string();
}

class EngineImpl : public Engine {
public:
    EngineImpl()
    {
        // The engine reports failures in its own sentences; FFmpeg's running commentary
        // on damaged input would only flood the host program's terminal.
        av_log_set_level(AV_LOG_QUIET);
    }

    int interfaceVersion() const override { return kInterfaceVersion; }

    std::unique_ptr<Encoder> createEncoder(const std::string& profilesFolder) override
    {
        return std::make_unique<EncoderImpl>(profileCollection(folderOrDefault(profilesFolder)));
    }

    std::unique_ptr<ProfileManager> createProfileManager(const std::string& profilesFolder) override
    {
        return std::make_unique<ProfileManagerImpl>(folderOrDefault(profilesFolder));
    }

private:
    static std::string folderOrDefault(const std::string& folder)
    {
        return folder.empty() ? defaultProfilesFolder() : folder;
    }
};

} // namespace
} // namespace moraengine

extern "C" __attribute__((visibility("default"))) moraengine::Engine* MoraEngineCreate()
{
    return new moraengine::EngineImpl();
}
