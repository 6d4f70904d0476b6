// Installing the shipped profiles; starting the profile editor.
#include "app/Form1.h"
#include "app/SettingsSaving.h"

#include "platform/PlatformError.h"
#include "platform/host/EncoderFolder.h"
#include "platform/host/ProgramStarter.h"

namespace {

QString encoderFolder(const Form1& form)
{
    // An unrecognised Windows directory leaves the drive empty; the path then names no file.
    return encoderFolderOn(form.Module1.strSystemDrive);
}

QString profilesFolder(const Form1& form)
{
    return encoderFolder(form) + QStringLiteral("Profiles\\");
}

const FileSystemObject& fileSystem(const Form1& form)
{
    if (!form.objFSO)
        throw PlatformError(QStringLiteral("Object variable or With block variable not set"));
    return *form.objFSO;
}

} // namespace

void Form1::InstallShippedProfiles()
{
    const FileSystemObject& fso = fileSystem(*this);
    const QStringList shipped = deliverable().shippedProfileFiles();
    const QString target = profilesFolder(*this);

    // Only presence counts; the files are copied whatever the answer to this test.
    bool allPresent = true;
    for (const QString& file : shipped)
        allPresent = fso.FileExists(target + file) && allPresent;
    const QString notice = deliverable().ProfileFamily
        + (allPresent ? QStringLiteral(" Profiles are allready installed.")
                      : QStringLiteral(" Profiles are not installed completely."));

    if (msgBox(joinLines({notice, QStringLiteral("Copy files to Windows Media Encoder directory?")}),
               MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;

    for (const QString& file : shipped)
        fso.CopyFile(services().programFolder + QLatin1Char('\\') + file, target);

    // The first start's set-up is done: its mark is saved at once, not only when the window
    // closes, so that a program killed or crashed later does not offer the set-up again
    // (whose Yes would replace the user's own changes to the copies).
    if (blnFirstRun) {
        blnFirstRun = false;
        saveSettingsOrReport(*this);
    }
    msgBox(joinLines({QStringLiteral("Files copied. Select profile from"),
                      QStringLiteral("Profile-list or restart ") + deliverable().ProductTitle,
                      QStringLiteral("for changes to take effect.")}));
}

void Form1::mnuProfileSetup_Click()
{
    // Files copied before a failure stay, and the first-run mark stays as it was, so
    // the setup is offered again at the next start when it never completed.
    try {
        InstallShippedProfiles();
    } catch (const PlatformError& e) {
        msgBox(joinLines({e.description(), QStringLiteral("The profiles were not all copied.")}));
    }
}

void Form1::mnuProfileEditor_Click()
{
    // Every failure of the start is ignored.
    try {
        services().starter->StartProgram(encoderFolder(*this) + QStringLiteral("WMProEdt.exe"));
    } catch (...) {
    }
}
