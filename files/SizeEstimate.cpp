// The expected output size of the clicked file.
#include "app/Form1.h"

#include "files/SizeEstimate.h"

#include "app/BindingSteps.h"
#include "app/Module1.h"
#include "app/controls/FileListBox.h"
#include "files/ExpectedSize.h"
#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"

#include <QAction>
#include <QLabel>

namespace {

QString clickedFilePath(const FileListBox& list)
{
    // A drive root already ends in "\" ("D:\").
    const QString folder = list.Path();
    return folder.endsWith(QLatin1Char('\\')) ? folder + list.FileName()
                                              : folder + QLatin1Char('\\') + list.FileName();
}

} // namespace

void Form1::EstimateFileSize()
{
    // No trap of its own: the first failing step ends it, and the callers go on.
    if (!objProfile)
        throw PlatformError(QStringLiteral("Object variable or With block variable not set"));
    QString description;
    {
        // A profile manager lives for one estimate only.
        const auto manager = wm::CreateProfileManager(*services().drives, encoderInstallDrive(*this));
        description = manager->ProfileDetails(objProfile->Name(), 0);
    }
    const qint16 kbps = ExpectedSize::audienceKbps(description);

    MediaPlayer1->setFileName(clickedFilePath(*File1));
    MediaPlayer1->Open();
    Label5->setText(ExpectedSize::text(MediaPlayer1->Duration(), kbps));
}

void showExpectedSizeWhenCalculating(Form1& form)
{
    if (!form.mnuRecalc->isChecked())
        return;
    SetReady(false);
    try {
        form.EstimateFileSize();
    } catch (...) {
    }
    form.Label5->show();
    form.Label6->hide();
    SetReady(true);
}
