#include "encode/CopyStep.h"

#include "conversion/NumberConversions.h"
#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "conversion/OutputName.h"
#include "encode/RunControls.h"
#include "conversion/HostPath.h"
#include "conversion/RunOutputs.h"
#include "encode/RunWait.h"
#include "platform/PlatformError.h"
#include "storage/CardChoice.h"
#include "storage/CardCopy.h"
#include "storage/CardQuestion.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <optional>

namespace {

QString megabytes(double bytes)
{
    return megabytesText(bytes) + QStringLiteral(" MB");
}

struct CopyCase {
    QString reason;          // why the output is not copied; empty when it is to be copied
    bool alreadyThere = false;
    QString source;          // drive paths
    QString destination;
};

// The window's file-system object, or one of the copy step's own when there is none.
const FileSystemObject& fileSystem(const Form1& form, std::optional<FileSystemObject>& ownObject)
{
    if (form.objFSO)
        return *form.objFSO;
    if (!ownObject)
        ownObject.emplace(*form.services().drives);
    return *ownObject;
}

// What stands in the way of copying the output to the card.
CopyCase examine(Form1& form, const RunOutputs& outputs, int index, const QString& output,
                 std::optional<FileSystemObject>& ownObject)
{
    CopyCase copy;
    const QString letter = form.strStorage;
    if (letter.isEmpty()) {
        copy.reason = QStringLiteral("no storage card is chosen");
        return copy;
    }
    const QString cardRoot = letter + QStringLiteral(":\\");

    if (!outputs.wroteOutput(index)) {
        copy.reason = QStringLiteral("no output was written (its file was stopped before any output was written)");
        return copy;
    }

    const CardAtCopy card = cardAtCopy(*form.services().drives, letter, form.storageCard);
    if (card.state == CardAtCopy::NoCard) {
        copy.reason = QStringLiteral("there is no card in drive %1:").arg(letter);
        return copy;
    }
    if (card.state == CardAtCopy::OtherMedium) {
        copy.reason = QStringLiteral("drive %1: now holds another medium than the card chosen").arg(letter);
        return copy;
    }
    const FileSystemObject& fso = fileSystem(form, ownObject);
    form.objDrive = fso.GetDrive(fso.GetDriveName(cardRoot));

    copy.source = pathInFolder(form.File2->Path(), output);
    copy.destination = cardRoot + output;
    const QString entry = fso.EntryNamed(cardRoot, output);

    // The file that the copy would replace is compared as a file, not by its name: on a
    // card that ignores letter case, clip.wmv names CLIP.WMV; a link names its target.
    const double sourceBytes = fso.FileSize(copy.source);
    const auto replaced = fso.IdentityOf(entry);
    if (replaced && replaced == fso.IdentityOf(copy.source)) {
        copy.alreadyThere = true;   // the output folder is the card's root
        return copy;
    }
    if (replaced && outputs.isSource(*replaced)) {
        copy.reason = QStringLiteral("it is a source file (%1)").arg(entry);
        return copy;
    }
    if (card.drive.readOnly || fso.IsReadOnlyVolume(cardRoot)) {
        copy.reason = QStringLiteral("the card is write-protected");
        return copy;
    }
    const double freeBytes = form.objDrive->FreeSpace();
    if (sourceBytes > freeBytes) {
        copy.reason = QStringLiteral("not enough free space on the card (%1 needed, %2 free)")
                          .arg(megabytes(sourceBytes), megabytes(freeBytes));
        return copy;
    }
    return copy;
}

void showBar(Form1& form, double position, int entries)
{
    form.ProgressBar1->setValue(int(NumberConversions::roundHalfEven(100.0 * position / entries)));
}

// The copy step is part of the run: Stop and the window's closing reach it through the
// run's wait while it lasts.
class CopyUnderWay {
public:
    explicit CopyUnderWay(RunWait& wait) : m_wait(wait)
    {
        m_wait.beginCopy([this] {
            m_stopped = true;
            if (m_inHand)
                m_inHand->cancel();
        });
    }
    ~CopyUnderWay() { m_wait.endCopy(); }
    CopyUnderWay(const CopyUnderWay&) = delete;
    CopyUnderWay& operator=(const CopyUnderWay&) = delete;

    bool stopped() const { return m_stopped; }
    void setInHand(CardCopy* job) { m_inHand = job; }

private:
    RunWait& m_wait;
    CardCopy* m_inHand = nullptr;
    bool m_stopped = false;
};

const QString copyStopped = QStringLiteral("copy stopped");

// The card is chosen before the copy step: while it copies, Settings > Storage Cards and
// the copy box cannot switch the rest of the run's outputs onto another card.
class CardChoiceLocked {
public:
    explicit CardChoiceLocked(Form1& form)
        : m_menu(form.mnuCheckStorageCards), m_box(form.chkCopytoStorage), m_menuWasEnabled(m_menu->isEnabled()),
          m_boxWasEnabled(m_box->isEnabled())
    {
        m_menu->setEnabled(false);
        m_box->setEnabled(false);
    }
    ~CardChoiceLocked()
    {
        if (m_menu)
            m_menu->setEnabled(m_menuWasEnabled);
        if (m_box)
            m_box->setEnabled(m_boxWasEnabled);
    }
    CardChoiceLocked(const CardChoiceLocked&) = delete;
    CardChoiceLocked& operator=(const CardChoiceLocked&) = delete;

private:
    QPointer<QAction> m_menu;     // the window may be gone when the copy step ends
    QPointer<QCheckBox> m_box;
    bool m_menuWasEnabled;
    bool m_boxWasEnabled;
};

} // namespace

void copyOutputsToCard(Form1& form, RunWait& wait, const RunOutputs& outputs)
{
    // The Stop handler gave the controls back after the last file; the copy is still part
    // of the run.
    lockRunControls(form);
    form.ProgressBar1->setValue(0);
    form.Line1->hide();
    form.Line2->hide();
    form.intCount = 0;

    CopyUnderWay copying(wait);
    const CardChoiceLocked cardChoice(form);
    std::optional<FileSystemObject> ownObject;
    QStringList notCopied;
    const int entries = form.File1->ListCount();
    for (int index = 0; index < entries && !wait.windowClosing(); ++index) {
        if (!form.File1->Selected(index))
            continue;
        form.Module1.strSourceFile = form.File1->List(index);
        form.Module1.strOutputFile = hostpath::shown(outputs.nameFor(index));
        form.intCount = NumberConversions::toInt16(index + 1);
        form.Line1->show();
        form.Line2->show();
        const QString output = form.Module1.strOutputFile;

        CopyCase copy;
        if (copying.stopped()) {
            copy.reason = copyStopped;
        } else {
            try {
                copy = examine(form, outputs, index, output, ownObject);
            } catch (const PlatformError& error) {
                copy.reason = error.description();
            }
        }
        if (copy.reason.isEmpty() && !copy.alreadyThere) {
            CardCopy job(fileSystem(form, ownObject), copy.source, copy.destination);
            QObject::connect(&job, &CardCopy::finished, &wait, [&wait] { wait.wake(); });
            QTimer bar;
            bar.setInterval(50);
            QObject::connect(&bar, &QTimer::timeout, &form,
                             [&] { showBar(form, index + job.fraction(), entries); });
            bar.start();
            copying.setInHand(&job);
            job.start();
            wait.untilDone([&job] { return job.isFinished(); });
            copying.setInHand(nullptr);
            bar.stop();
            if (wait.windowClosing()) {
                // The window goes away: the copy under way is dropped, nothing is left of it.
                job.cancel();
                return;
            }
            copy.reason = job.failure();
            // A copy that Stop cancelled left nothing on the card; one that failed on its
            // own keeps its reason, whenever Stop came.
            if (job.wasCancelled())
                copy.reason = copyStopped;
        }
        if (!copy.reason.isEmpty())
            notCopied << output + QStringLiteral(": ") + copy.reason;

        showBar(form, form.intCount, entries);
    }
    form.ProgressBar1->setValue(0);
    form.Line1->hide();
    form.Line2->hide();
    releaseRunControls(form);

    if (!notCopied.isEmpty()) {
        notCopied.prepend(QStringLiteral("Not copied to the storage card:"));
        form.msgBox(joinLines(notCopied));
    }
}
