// The profile list and the Current Profile view.
#include "app/Form1.h"
#include "files/SizeEstimate.h"

#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"

#include <QComboBox>
#include <QLabel>

namespace {

const QString reloadEntry = QStringLiteral("<reload profile collection>");

template <typename T>
T& required(const std::shared_ptr<T>& object)
{
    // A binding that a failed reload left without an encoder must not bring the window down.
    if (!object)
        throw PlatformError(QStringLiteral("Object variable or With block variable not set"));
    return *object;
}

// The encoder is bound where it is installed, on the drive of the Windows directory, as
// at start-up: a Windows directory that start-up does not recognise empties
// strSystemDrive but must not make the encoder disappear on a reload.
QString encoderInstallDrive(const Form1& form)
{
    return form.services().drives->windowsDirectory().left(1);
}

// First of equal names wins; without a match objProfile stays at the last item.
void applyProfileNamed(Form1& form, const QString& name)
{
    const auto& profiles = required(form.objProfiles);
    for (int i = 0; i < profiles.Count(); ++i) {
        form.objProfile = profiles.Item(i);
        if (required(form.objProfile).Name() == name) {
            required(form.objSourceGroup).setProfile(form.objProfile);
            return;
        }
    }
}

void reloadProfileCollection(Form1& form)
{
    form.Combo1->setEditText(QStringLiteral("reloading..."));
    form.Combo1->repaint();

    form.Encoder.reset();
    form.objSourceGroups.reset();
    form.objSourceGroup.reset();
    form.objVideoSource.reset();
    form.objAudioSource.reset();

    form.Encoder = wm::CreateEncoder(*form.services().drives, encoderInstallDrive(form));
    form.connectEncoderEvents();
    form.objSourceGroups = form.Encoder->SourceGroupCollection();
    form.objSourceGroup = required(form.objSourceGroups).Add(QStringLiteral("SG_1"));
    if (form.isVideoProgram())
        form.objVideoSource = required(form.objSourceGroup).AddSource(wm::WMENC_VIDEO);
    form.objAudioSource = required(form.objSourceGroup).AddSource(wm::WMENC_AUDIO);

    form.objProfile.reset();
    form.objProfiles.reset();
    form.objProfiles = form.Encoder->ProfileCollection();

    form.Combo1->clear();
    const auto& profiles = required(form.objProfiles);
    for (int i = 0; i < profiles.Count(); ++i) {
        form.objProfile = profiles.Item(i);
        form.Combo1->addItem(required(form.objProfile).Name());
    }
    form.Combo1->addItem(reloadEntry);
    // Nothing is applied to the new group: the list shows no choice until the user picks.
    form.Combo1->setCurrentIndex(-1);
}

} // namespace

void Form1::Combo1_Click()
{
    try {
        const QString picked = Combo1->currentText();
        applyProfileNamed(*this, picked);
        if (picked == reloadEntry)
            reloadProfileCollection(*this);
    } catch (const PlatformError& e) {
        // What was done before the failure stays done; no estimate follows.
        msgBox(e.description());
        return;
    }

    showExpectedSizeWhenCalculating(*this);
}

void Form1::mnuCurrentProfile_Click()
{
    if (!objProfile) {
        msgBox(joinLines({QStringLiteral("No profile is selected."),
                          QStringLiteral("Select a profile from the Profile list, or click Settings / Profile Setup "
                                         "to install the Pocket PC profiles.")}));
        return;
    }
    QString name;
    QString details;
    try {
        name = objProfile->Name();
        // The profile manager lives for this one view.
        const auto manager = wm::CreateProfileManager(*services().drives, encoderInstallDrive(*this));
        details = required(manager).ProfileDetails(name, 0);
    } catch (const PlatformError& e) {
        msgBox(joinLines({name, QString(), QStringLiteral("The encoder cannot describe this profile:"),
                          e.description()}));
        return;
    }
    msgBox(joinLines({name, QString(), details}));
}
