/*
 * Finds the installed engine through the drive map, loads it and wraps what it creates. Both
 * factories go through locateEngine, which yields the engine and the host path of its Profiles
 * folder, and both run the engine call through translated so that a failure arrives as a
 * PlatformError.
 */
#include "EncoderBinding.h"

#include "BoundEncoder.h"
#include "EngineLibrary.h"
#include "PathBook.h"
#include "platform/host/EncoderFolder.h"

namespace wm {
namespace {

struct EngineLocation {
    // Not owned: loadEngine keeps the engine for the whole process.
    moraengine::Engine* engine;
    QString profilesFolder;  // host path
};

EngineLocation locateEngine(const DriveMap& drives, const QString& systemDrive)
{
    const QString folder = encoderFolderOn(systemDrive);
    const QString library = folder + QStringLiteral("WMEncEng.dll");
    QString libraryHost;
    QString profilesHost;
    try {
        libraryHost = drives.toHostPath(library);
        profilesHost = drives.toHostPath(folder + QStringLiteral("Profiles"));
    } catch (const PlatformError&) {
        // A failure on either path, the library's or the Profiles folder's, is reported as a
        // missing encoder naming the library.
        throw PlatformError(QStringLiteral("Windows Media Encoder is not installed: %1 was not found.").arg(library));
    }
    return {&detail::loadEngine(libraryHost, library), profilesHost};
}

class BoundProfileManager : public WMEncProfileManager {
public:
    explicit BoundProfileManager(std::unique_ptr<moraengine::ProfileManager> manager) : m_manager(std::move(manager)) {}
    QString ProfileDetails(const QString& profileName, int flags) override
    {
        return QString::fromStdString(detail::translated(detail::PathBook(), [&] {
            return m_manager->profileDetails(profileName.toStdString(), flags);
        }));
    }

private:
    std::unique_ptr<moraengine::ProfileManager> m_manager;
};

} // namespace

std::shared_ptr<WMEncoder> CreateEncoder(const DriveMap& drives, const QString& systemDrive)
{
    const EngineLocation location = locateEngine(drives, systemDrive);
    detail::PathBook book;
    // Noted before createEncoder runs, so a failure naming the host folder can be shown with its
    // Windows path. This book ends with the call; BoundEncoder makes its own.
    book.remember(location.profilesFolder, encoderFolderOn(systemDrive) + QStringLiteral("Profiles"));
    auto engine = detail::translated(book, [&] { return location.engine->createEncoder(location.profilesFolder.toStdString()); });
    return std::make_shared<detail::BoundEncoder>(std::move(engine), drives);
}

std::shared_ptr<WMEncProfileManager> CreateProfileManager(const DriveMap& drives, const QString& systemDrive)
{
    const EngineLocation location = locateEngine(drives, systemDrive);
    auto manager = detail::translated(detail::PathBook(), [&] {
        return location.engine->createProfileManager(location.profilesFolder.toStdString());
    });
    return std::make_shared<BoundProfileManager>(std::move(manager));
}

} // namespace wm
