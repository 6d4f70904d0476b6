// Choosing a storage card in a card reader as the copy target of the run.
#include "app/Form1.h"

#include "platform/PlatformError.h"
#include "storage/CardChoice.h"
#include "storage/CardQuestion.h"

#include <QCheckBox>
#include <QLabel>
#include <optional>

namespace {

constexpr char16_t firstLetter = u'C';
constexpr char16_t lastLetter = u'Z';

void showCardChosen(Form1& form, const QString& letter, const QString& volumeName)
{
    form.Label12->setText(letter + QStringLiteral(" (") + volumeName + QStringLiteral(":)"));
    // The letter is set before the box is ticked, so the box's handler sees a card
    // chosen and does not scan again.
    form.chkCopytoStorage->setChecked(true);
    form.chkCopytoStorage->setText(QStringLiteral("copy to"));
}

void showNoCardChosen(Form1& form)
{
    form.strStorage.clear();
    form.storageCard = {};
    form.Label12->clear();
    form.chkCopytoStorage->setChecked(false);
    form.chkCopytoStorage->setText(QStringLiteral("copy"));
}

} // namespace

void Form1::mnuCheckStorageCards_Click()
{
    // Start-up may have failed before the window's file-system object was made.
    std::optional<FileSystemObject> ownObject;
    const FileSystemObject& fso = objFSO ? *objFSO : ownObject.emplace(*m_services.drives);

    bool cardFound = false;
    bool answered = false;
    for (char16_t code = firstLetter; code <= lastLetter; ++code) {
        const QString letter(QChar{code});
        const QString root = letter + QStringLiteral(":\\");

        // Every failure of a drive query skips the letter; the scan itself never fails.
        int driveType = 0;
        try {
            objDrive = fso.GetDrive(fso.GetDriveName(root));
            driveType = objDrive->DriveType();
            strSpace = QString::number(driveType);
        } catch (const PlatformError&) {
            continue;
        }
        if (driveType != FsoRemovable || !fso.DriveExists(root))
            continue;
        cardFound = true;

        // What the letter names now, kept with the choice.
        const std::optional<DriveEntry> medium = fso.driveMap().drive(QChar{code});
        QString volumeName;
        double totalBytes = 0;
        double freeBytes = 0;
        try {
            volumeName = objDrive->VolumeName();
            totalBytes = objDrive->TotalSize();
            freeBytes = objDrive->FreeSpace();
        } catch (const PlatformError&) {
            // A reader without a card.
            continue;
        }
        if (!medium)
            continue;

        if (msgBox(cardQuestion(letter, volumeName, totalBytes, freeBytes), MsgButtons::YesNo) == MsgAnswer::Yes) {
            answered = true;
            strStorage = letter;
            storageCard = identityOf(*medium);
            showCardChosen(*this, letter, volumeName);
            break;
        }
        answered = true;
        showNoCardChosen(*this);
    }

    if (!cardFound)
        msgBox(QStringLiteral("No Storage Cards detected!"));
    else if (!answered)
        msgBox(QStringLiteral("No Storage Cards inserted!"));
}

void Form1::chkCopytoStorage_Click()
{
    if (!chkCopytoStorage->isChecked()) {
        Label12->clear();
        strStorage.clear();
        storageCard = {};
        chkCopytoStorage->setText(QStringLiteral("copy"));
        return;
    }
    if (!strStorage.isEmpty())
        return;
    // The box ends up ticked only when the user chooses a card.
    chkCopytoStorage->setChecked(false);
    mnuCheckStorageCards_Click();
}
