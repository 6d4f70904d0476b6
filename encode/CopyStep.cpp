#include "encode/CopyStep.h"

#include "conversion/NumberConversions.h"
#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "conversion/OutputName.h"
#include "encode/RunControls.h"
#include "conversion/HostPath.h"
#include "conversion/RunOutputs.h"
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

struct CopyStep::Locks {
    explicit Locks(Form1& form) : cardChoice(form) {}
    CardChoiceLocked cardChoice;
};

CopyStep::CopyStep(Form1& form, const RunOutputs& outputs, QObject* parent)
    : QObject(parent), m_form(form), m_outputs(outputs)
{
    m_bar.setInterval(50);
    connect(&m_bar, &QTimer::timeout, this, [this] {
        if (m_inHand)
            showBar(m_form, m_index + m_inHand->fraction(), m_form.File1->ListCount());
    });
}

CopyStep::~CopyStep() = default;

void CopyStep::start()
{
    // The Stop handler gave the controls back after the last file; the copy is still part
    // of the run.
    lockRunControls(m_form);
    m_form.ProgressBar1->setValue(0);
    m_form.Line1->hide();
    m_form.Line2->hide();
    m_form.intCount = 0;
    m_locks = std::make_unique<Locks>(m_form);
    m_index = -1;
    next();
}

void CopyStep::stop()
{
    m_stopped = true;
    if (m_inHand)
        m_inHand->cancel();
}

void CopyStep::drop()
{
    // The window goes away: the copy under way is cancelled (it leaves nothing), no other
    // begins and no message is shown; finished comes once the copy's thread has let go.
    m_dropped = true;
    m_bar.stop();
    if (m_inHand)
        m_inHand->cancel();
}

void CopyStep::next()
{
    const int entries = m_form.File1->ListCount();
    while (++m_index < entries) {
        if (!m_form.File1->Selected(m_index))
            continue;
        m_form.Module1.strSourceFile = m_form.File1->List(m_index);
        m_form.Module1.strOutputFile = hostpath::shown(m_outputs.nameFor(m_index));
        m_form.intCount = NumberConversions::toInt16(m_index + 1);
        m_form.Line1->show();
        m_form.Line2->show();
        const QString output = m_form.Module1.strOutputFile;

        CopyCase copy;
        if (m_stopped) {
            copy.reason = copyStopped;
        } else {
            try {
                copy = examine(m_form, m_outputs, m_index, output, m_ownObject);
            } catch (const PlatformError& error) {
                copy.reason = error.description();
            }
        }
        if (copy.reason.isEmpty() && !copy.alreadyThere) {
            // The copy runs on its own thread; its end comes back through the event loop.
            m_inHand = std::make_unique<CardCopy>(fileSystem(m_form, m_ownObject), copy.source, copy.destination);
            connect(m_inHand.get(), &CardCopy::finished, this, [this, output] { copied(output); }, Qt::QueuedConnection);
            m_bar.start();
            m_inHand->start();
            return;
        }
        if (!copy.reason.isEmpty())
            m_notCopied << output + QStringLiteral(": ") + copy.reason;
        showBar(m_form, m_form.intCount, entries);
    }
    finish();
}

void CopyStep::copied(const QString& output)
{
    if (!m_inHand)
        return;
    m_bar.stop();
    if (m_dropped) {
        m_inHand.reset();
        m_locks.reset();
        emit finished();
        return;
    }
    QString reason = m_inHand->failure();
    // A copy that Stop cancelled left nothing on the card; one that failed on its own
    // keeps its reason, whenever Stop came.
    if (m_inHand->wasCancelled())
        reason = copyStopped;
    m_inHand.reset();
    if (!reason.isEmpty())
        m_notCopied << output + QStringLiteral(": ") + reason;
    showBar(m_form, m_form.intCount, m_form.File1->ListCount());
    next();
}

void CopyStep::finish()
{
    m_form.ProgressBar1->setValue(0);
    m_form.Line1->hide();
    m_form.Line2->hide();
    m_locks.reset();
    releaseRunControls(m_form);
    if (!m_notCopied.isEmpty()) {
        QStringList lines = m_notCopied;
        lines.prepend(QStringLiteral("Not copied to the storage card:"));
        m_form.msgBox(joinLines(lines));
    }
    emit finished();
}
