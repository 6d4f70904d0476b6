// The settings file beside the program: eleven lines, each value found by its line
// number, so the section lines are there for a reader of the file, not for the program.
#include "app/Form1.h"
#include "app/SettingsLines.h"
#include "app/StepByStep.h"
#include "app/controls/OptionButton.h"
#include "platform/PlatformError.h"

#include <QAction>
#include <QCheckBox>
#include <optional>

namespace {

QString settingsFilePath(const Form1& form)
{
    return form.services().programFolder + form.deliverable().SettingsFileName;
}

// The window's file-system object, or one made for this call once it has been released
// (the companion switch releases it and saves before the window unloads and saves again).
const FileSystemObject& fileSystemOf(const Form1& form, std::optional<FileSystemObject>& ownObject)
{
    if (form.objFSO)
        return *form.objFSO;
    return ownObject.emplace(*form.services().drives);
}

// The pass mode that the settings file names, shown on the controls and kept in the
// pre-processing values: the mode's own button first, then the other.
void applyPassMode(Form1& form, bool twoPass)
{
    OptionButton* chosen = twoPass ? form.optTwoPass : form.optOnePass;
    OptionButton* other = twoPass ? form.optOnePass : form.optTwoPass;
    skipOnFailure([&] { chosen->setValue(true); });
    skipOnFailure([&] { other->setValue(false); });
    form.intAudioPrePass = twoPass ? 1 : 0;
    if (form.chkAudio)
        skipOnFailure([&] { form.chkAudio->setChecked(twoPass); });
    if (!form.isVideoProgram())
        return;
    form.intVideoPrePass = 0;
    skipOnFailure([&] { form.chkVideo->setChecked(false); });
}

} // namespace

void Form1::EditFile()
{
    QStringList lines;
    lines << m_deliverable.ProfileSectionKey;
    // Line 2 is written even without a profile to name, so that every later value
    // stays on the line where the reader looks for it.
    QString profileName;
    skipOnFailure([&] {
        if (objProfile)
            profileName = objProfile->Name();
    });
    lines << profileName << QString();

    lines << QStringLiteral("[recalc]") << (mnuRecalc->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
          << QString();

    if (optOnePass->Value())
        lines << QStringLiteral("[pass]") << QStringLiteral("1");
    else if (optTwoPass->Value())
        lines << QStringLiteral("[pass]") << QStringLiteral("2");
    lines << QString();

    lines << QStringLiteral("[FirstRun]") << (blnFirstRun ? QStringLiteral("1") : QStringLiteral("0"));

    QByteArray content;
    for (const QString& line : std::as_const(lines))
        content += line.toUtf8() + "\r\n";

    // The whole file is replaced in one step, so a failure leaves the old file as it was;
    // the failure goes to the caller, which decides whether the user hears of it.
    std::optional<FileSystemObject> ownObject;
    fileSystemOf(*this, ownObject).WriteFileAtomically(settingsFilePath(*this), content);
}

void Form1::ReadFile()
{
    std::optional<FileSystemObject> ownObject;
    const FileSystemObject& fso = fileSystemOf(*this, ownObject);

    // A missing line reads as nothing and nothing converts to 0: two-pass and no
    // first run.
    std::unique_ptr<TextStream> stream;
    skipOnFailure([&] { stream = fso.OpenTextFile(settingsFilePath(*this)); });
    const SettingsValues values = readSettingsValues(stream.get());
    if (values.profileName)
        strProfileName = *values.profileName;

    // Through the option buttons and check boxes, so that their handlers set the
    // controls as a user's choice of the mode would.
    if (values.pass == 1)
        applyPassMode(*this, false);
    else
        applyPassMode(*this, true);
    blnFirstRun = values.firstRun != 0;

    skipOnFailure([&] {
        if (stream)
            stream->Close();
    });

    // Compared as text: " 1" is neither value and leaves the menu entry as it is.
    if (values.recalc == QLatin1String("1"))
        mnuRecalc->setChecked(true);
    else if (values.recalc == QLatin1String("0"))
        mnuRecalc->setChecked(false);
}
