#include "files/EstimateState.h"

#include "app/BindingSteps.h"
#include "app/Form1.h"
#include "platform/PlatformError.h"
#include "platform/host/EncoderFolder.h"
#include "platform/host/FileSystemObject.h"
#include "platform/encoder/EncoderBinding.h"


namespace {

// Names, sizes and times of the files of the encoder's profile folder: what changes
// when the profile editor or the profile setup writes there. Empty when the folder
// cannot be found, so that nothing is kept then.
QByteArray profileFolderStamp(const Form1& form)
{
    QString folder;
    try {
        folder = encoderFolderOn(encoderInstallDrive(form)) + QStringLiteral("Profiles");
    } catch (const PlatformError&) {
        return {};
    }
    return FileSystemObject(*form.services().drives).FolderStamp(folder);
}

} // namespace

EstimateState& EstimateState::of(Form1& form)
{
    if (auto* state = form.findChild<EstimateState*>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new EstimateState(&form);   // a child of the window, released with it
}

QString EstimateState::profileDescription(Form1& form, const QString& profileName)
{
    const QByteArray stamp = profileFolderStamp(form);
    if (!stamp.isEmpty() && stamp == m_folderStamp && profileName == m_profileName)
        return m_description;
    m_folderStamp.clear();
    // A profile manager lives for one reading only.
    const auto manager = wm::CreateProfileManager(*form.services().drives, encoderInstallDrive(form));
    m_description = manager->ProfileDetails(profileName, 0);
    m_profileName = profileName;
    m_folderStamp = stamp;
    return m_description;
}
