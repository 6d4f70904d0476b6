// Start-up and shutdown of the window.
#include "app/ClosingSteps.h"
#include "app/Form1.h"
#include "app/BindingSteps.h"
#include "app/Module1.h"
#include "app/SettingsSaving.h"
#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "folderpicker/Form9.h"
#include "platform/PlatformError.h"
#include "platform/host/EncoderFolder.h"
#include "platform/host/ProgramStarter.h"

#include <QComboBox>
#include <QTimer>

namespace {

// The Windows directories the program knows, compared exactly as written: any other
// spelling or drive leaves the system drive unknown.
struct WindowsDirectoryDrive {
    const char* windowsDirectory;
    const char* systemDrive;
};
constexpr WindowsDirectoryDrive knownWindowsDirectories[] = {
    {"C:\\Windows", "C"}, {"C:\\WINDOWS", "C"}, {"D:\\Windows", "D"},
    {"D:\\WINDOWS", "D"}, {"C:\\WINNT", "C"},   {"D:\\WINNT", "D"},
};

QString systemDriveOf(const QString& windowsDirectory)
{
    for (const WindowsDirectoryDrive& known : knownWindowsDirectories) {
        if (windowsDirectory == QLatin1String(known.windowsDirectory))
            return QLatin1String(known.systemDrive);
    }
    return QString();
}

void testEncoderPresence(Form1& form)
{
    const QString& drive = form.Module1.strSystemDrive;
    const QString engineFile = encoderFolderOn(drive) + QStringLiteral("WMEncEng.dll");
    if (form.objFSO->FileExists(engineFile))
        return;
    const QString question = joinLines({
        QStringLiteral("File not found: "),
        engineFile,
        form.deliverable().ProductTitle + QStringLiteral(" only works with Windows Media Encoder 9 Series installed."),
        QString(),
        QStringLiteral("Download Windows Media Encoder 9 Series?"),
    });
    // Only a warning: whichever the answer, start-up goes on.
    if (form.msgBox(question, MsgButtons::YesNo) == MsgAnswer::Yes)
        form.services().starter->StartProgram(drive + QStringLiteral(":\\Program Files\\Internet Explorer\\IEXPLORE.EXE"),
                                              form.services().encoderDownloadAddress);
}

} // namespace

void Form1::Form_Load()
{
    File1->setPattern(m_deliverable.InputPattern);
    try {
        objFSO = std::make_unique<FileSystemObject>(*m_services.drives);

        intAudioPrePass = 1;
        if (isVideoProgram())
            intVideoPrePass = 0;
        strSpace = QString();

        cmdReset->setBackColor(Colours::RunButton);
        cmdStart->setBackColor(Colours::RunButton);
        cmdStop->setBackColor(Colours::RunButton);
        cmdInput->setBackColor(Colours::FolderButton);
        cmdOutput->setBackColor(Colours::FolderButton);

        Module1.strSystemDrive = systemDriveOf(GetWindowsDir(m_services));
        testEncoderPresence(*this);

        Timer1->stop();

        createEncoder(*this);
        addSourceGroup(*this);
        objProfiles = Encoder->ProfileCollection();
        fillProfileList(*this);
        ReadFile();
        reselectSavedProfile(*this);

        if (Combo1->currentText().isEmpty() || strProfileName.isEmpty()) {
            msgBox(joinLines({QStringLiteral("Click Settings / Profile Setup"),
                              QStringLiteral("to copy Pocket PC profiles to Windows Media Encoder directory."),
                              QStringLiteral("Then select a profile from the list.")}));
        }
        // The same procedure as Settings > Profile Setup, except that a failing copy
        // ends the load step here like any other failure.
        if (blnFirstRun)
            InstallShippedProfiles();
    } catch (const PlatformError& e) {
        // The window is shown all the same; the steps after the failing one do not run.
        msgBox(e.description());
        mnuDownload_Click();
    } catch (const std::exception& e) {
        msgBox(QString::fromLocal8Bit(e.what()));
        mnuDownload_Click();
    }
}

void Form1::Form_Unload()
{
    // Closing is never refused: a settings file that cannot be written is reported once,
    // and the old file stays as it was.
    saveSettingsOrReport(*this);
    releaseForClosing(*this);
}
