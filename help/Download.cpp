// Offering the encoder's download page.
#include "app/Form1.h"
#include "platform/PlatformError.h"
#include "platform/host/EncoderFolder.h"
#include "platform/host/ProgramStarter.h"

#include <optional>

void Form1::mnuDownload_Click()
{
    const QString engineFile = encoderFolderOn(Module1.strSystemDrive) + QStringLiteral("WMEncEng.dll");

    // Start-up's error handling runs this action even when it failed before the
    // file-system object existed; the test then uses an object of its own.
    std::optional<FileSystemObject> ownObject;
    const FileSystemObject& fso = objFSO ? *objFSO : ownObject.emplace(*m_services.drives);
    if (!fso.FileExists(engineFile)) {
        msgBox(joinLines({QStringLiteral("File not found: "), engineFile, QString(),
                          m_deliverable.ProductTitle
                              + QStringLiteral(" only works with Windows Media Encoder 9 Series installed.")}));
    }

    if (msgBox(QStringLiteral("Download Windows Media Encoder 9 Series?"), MsgButtons::YesNo) != MsgAnswer::Yes)
        return;

    try {
        // The address is one argument: the browser is never started through a shell.
        m_services.starter->StartProgram(
            Module1.strSystemDrive + QStringLiteral(":\\Program Files\\Internet Explorer\\IEXPLORE.EXE"),
            m_services.encoderDownloadAddress);
    } catch (const PlatformError& e) {
        msgBox(e.description());
    }
}
