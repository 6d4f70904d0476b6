// The profile list and the Current Profile view.
#include "app/Form1.h"
#include "app/BindingSteps.h"
#include "files/SizeEstimate.h"

#include "platform/PlatformError.h"
#include "platform/encoder/Required.h"
#include "platform/host/DriveMap.h"

#include <QComboBox>
#include <QLabel>

namespace {

const QString reloadEntry = QStringLiteral("<reload profile collection>");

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

    createEncoder(form);
    addSourceGroup(form);

    form.objProfile.reset();
    form.objProfiles.reset();
    form.objProfiles = form.Encoder->ProfileCollection();
    // Nothing is applied to the new group: the list shows no choice until the user picks.
    fillProfileList(form);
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
