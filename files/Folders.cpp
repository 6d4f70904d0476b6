// Choosing the input and output folders.
#include "app/Form1.h"

#include "conversion/NumberConversions.h"
#include "app/controls/FileListBox.h"
#include "files/FolderDialog.h"
#include "folderpicker/Form9.h"
#include "platform/PlatformError.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

const QString cdRomAdvice = joinLines({
    QStringLiteral("Copy file to hard-disk first when using slow CD-ROM drive!"),
    QString(),
    QStringLiteral("Folder structure on recorded disk:"),
    QStringLiteral("  VCD:"),
    QStringLiteral("    MPEGAV/FILENAME.DAT"),
    QStringLiteral("  SVCD:"),
    QStringLiteral("    MPEG2/FILENAME.MPG"),
    QStringLiteral("  DVD:"),
    QStringLiteral("    VIDEO_TS/VTS01_1.VOB"),
});

const QString noFolderChosen = QStringLiteral("Select a folder first.");

const QString readOnlyWarning = joinLines({
    QStringLiteral("Change output folder!"),
    QStringLiteral("Current output folder is read only."),
});

// Window positions in twips, measured on the outer frame as the dialog's are.
int leftOf(const QWidget& window) { return window.frameGeometry().x() * 15; }
int topOf(const QWidget& window) { return window.frameGeometry().y() * 15; }
int widthOf(const QWidget& window) { return window.frameGeometry().width() * 15; }
int twipsAt(double position) { return int(NumberConversions::roundHalfEven(position)); }

// OK without a clicked node leaves no folder: the lists keep theirs and the user is
// told why nothing changed.
bool noFolderWasChosen(Form1& form)
{
    if (!form.Module1.strFolder.isEmpty())
        return false;
    form.msgBox(noFolderChosen);
    return true;
}

// Only the drive's type is looked at: a CD-ROM folder counts as read only.
bool chosenFolderIsOnCdRom(Form1& form)
{
    FileSystemObject& fso = fileSystem(form);
    form.objDrive = fso.GetDrive(fso.GetDriveName(form.Module1.strFolder.left(1) + QStringLiteral(":\\")));
    return form.objDrive->DriveType() == FsoCdRom;
}

void showFolders(Form1& form)
{
    form.Text4->setPlainText(QStringLiteral("input: ") + form.File1->Path() + QStringLiteral("\r\n")
                             + QStringLiteral("output: ") + form.File2->Path());
}

void giveOutputListTheInputFolderIfEmpty(Form1& form)
{
    if (form.File2->Path().isEmpty())
        form.File2->setPath(form.File1->Path());
}

} // namespace

void Form1::cmdInput_Click()
{
    Form9& dialog = folderDialog(*this);
    dialog.setWindowTitle(QStringLiteral("Select input directory"));
    // The dialog's centre line on the window's left edge.
    dialog.Move(twipsAt(leftOf(*this) - dialog.Width() / 2.0), twipsAt(topOf(*this) - dialog.Height() / 8.0));
    Label5->setText(QString());
    if (const auto chosen = dialog.askFolder())
        Module1.strFolder = *chosen;

    // Trap and show; what was done before a failing step stays done.
    try {
        if (noFolderWasChosen(*this))
            return;
        File1->setPath(Module1.strFolder);
        if (chosenFolderIsOnCdRom(*this))
            msgBox(cdRomAdvice);
        giveOutputListTheInputFolderIfEmpty(*this);
        showFolders(*this);
    } catch (const PlatformError& e) {
        msgBox(e.description());
    }
}

void Form1::cmdOutput_Click()
{
    // Trap and show; what was done before a failing step stays done.
    try {
        Label5->setText(QString());
        Form9& dialog = folderDialog(*this);
        dialog.setWindowTitle(QStringLiteral("Select output directory"));
        // The dialog's centre line on the window's right edge.
        dialog.Move(twipsAt(leftOf(*this) + widthOf(*this) - dialog.Width() / 2.0),
                    twipsAt(topOf(*this) - dialog.Height() / 8.0));
        if (const auto chosen = dialog.askFolder())
            Module1.strFolder = *chosen;
        if (noFolderWasChosen(*this))
            return;
        // The drive is tested before the output list moves: a refused disc folder leaves
        // File2 and Text4 on the previous output folder, so the run never writes to a
        // folder other than the one shown.
        if (chosenFolderIsOnCdRom(*this)) {
            msgBox(readOnlyWarning);
            return;
        }
        File2->setPath(Module1.strFolder);
        giveOutputListTheInputFolderIfEmpty(*this);
        showFolders(*this);
    } catch (const PlatformError& e) {
        msgBox(e.description());
    }
}
