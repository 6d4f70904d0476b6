/*
 * Builds the window's encoder binding in steps that hand their results on through the window's own
 * fields: createEncoder fills Encoder, addSourceGroup passes that encoder on and fills
 * objSourceGroup, and reselectSavedProfile needs both that group and objProfiles. The two profile
 * steps walk the collection by index and leave objProfile at the last entry they fetched.
 */
#include "app/BindingSteps.h"

#include "app/Form1.h"
#include "conversion/FileSetup.h"
#include "platform/PlatformError.h"
#include "platform/encoder/Required.h"
#include "platform/host/DriveMap.h"

#include <QComboBox>

QString encoderInstallDrive(const Form1& form)
{
    return encoderInstallDrive(*form.services().drives);
}

void createEncoder(Form1& form)
{
    form.Encoder = wm::CreateEncoder(*form.services().drives, encoderInstallDrive(form));
    form.connectEncoderEvents();
}

void addSourceGroup(Form1& form)
{
    EncoderSet set;
    set.encoder = form.Encoder;
    // What was made before a failure stays the window's, as each step had set it.
    auto keep = [&] {
        form.objSourceGroups = set.groups;
        form.objSourceGroup = set.group;
        form.objVideoSource = set.video;
        form.objAudioSource = set.audio;
    };
    try {
        ::addSourceGroup(set, form.isVideoProgram());
    } catch (const PlatformError&) {
        keep();
        // The bare throw passes the same exception on, so the caller still learns that the step
        // failed.
        throw;
    }
    keep();
}

void fillProfileList(Form1& form)
{
    form.Combo1->clear();
    const auto& profiles = required(form.objProfiles);
    const int count = profiles.Count();
    for (int index = 0; index < count; ++index) {
        form.objProfile = profiles.Item(index);
        form.Combo1->addItem(required(form.objProfile).Name());
    }
    // Added after the profiles, so entry i of the list is profile i of the collection; with three
    // profiles the reload entry is entry 3.
    form.Combo1->addItem(QStringLiteral("<reload profile collection>"));
    // Filling the list chooses no entry: the text stays empty until a profile is picked.
    form.Combo1->setCurrentIndex(-1);
    form.Combo1->setEditText(QString());
}

void reselectSavedProfile(Form1& form)
{
    const auto& profiles = required(form.objProfiles);
    const int count = profiles.Count();
    for (int index = 0; index < count; ++index) {
        form.objProfile = profiles.Item(index);
        if (required(form.objProfile).Name() == form.strProfileName) {
            required(form.objSourceGroup).setProfile(form.objProfile);
            const int entry = form.Combo1->findText(form.strProfileName, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // findText gives -1 when the list lacks the name; the profile stays applied and the
            // edit text still shows it.
            if (entry >= 0)
                form.Combo1->setCurrentIndex(entry);
            form.Combo1->setEditText(form.strProfileName);
            return;
        }
    }
}
