#include "encode/CopyStep.h"

#include "app/Conventions.h"
#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "encode/OutputName.h"
#include "encode/RunControls.h"
#include "encode/RunWait.h"
#include "platform/PlatformError.h"
#include "platform/host/HostPathResolver.h"
#include "storage/CardChoice.h"
#include "storage/CardCopier.h"
#include "storage/CardQuestion.h"

#include <QFileInfo>
#include <QFrame>
#include <QProgressBar>
#include <QStorageInfo>
#include <QTimer>
#include <optional>

QString RunOutputs::hostOutput(const Form1& form) const
{
    try {
        return form.services().drives->toHostPath(pathInFolder(form.File2->Path(), form.Module1.strOutputFile));
    } catch (const PlatformError&) {
        return QString();
    }
}

void RunOutputs::beforeFile(const Form1& form)
{
    const QFileInfo output(hostOutput(form));
    m_before.insert(form.Module1.strOutputFile, output.isFile() ? output.lastModified() : QDateTime());
    m_written.remove(form.Module1.strOutputFile);
}

void RunOutputs::afterFile(const Form1& form)
{
    const QFileInfo output(hostOutput(form));
    if (output.isFile() && output.lastModified() != m_before.value(form.Module1.strOutputFile))
        m_written.insert(form.Module1.strOutputFile);
}

namespace {

QString megabytes(double bytes)
{
    return megabytesText(bytes) + QStringLiteral(" MB");
}

// The canonical host paths of the files of the input list: a copy never replaces one.
QSet<QString> sourceFiles(const Form1& form)
{
    QSet<QString> sources;
    for (int index = 0; index < form.File1->ListCount(); ++index) {
        try {
            const QString host =
                form.services().drives->toHostPath(pathInFolder(form.File1->Path(), form.File1->List(index)));
            const QString canonical = QFileInfo(host).canonicalFilePath();
            if (!canonical.isEmpty())
                sources.insert(canonical);
        } catch (const PlatformError&) {
        }
    }
    return sources;
}

struct CopyCase {
    QString reason;          // why the output is not copied; empty when it is to be copied
    bool alreadyThere = false;
    QString hostSource;
    QString hostDestination;
    QString windowsSource;
    QString windowsDestination;
};

// What stands in the way of copying the current output to the card.
CopyCase examine(Form1& form, const RunOutputs& outputs, const QSet<QString>& sources)
{
    CopyCase copy;
    const QString& output = form.Module1.strOutputFile;
    const QString letter = form.strStorage;
    if (letter.isEmpty()) {
        copy.reason = QStringLiteral("no storage card is chosen");
        return copy;
    }
    const QString cardRoot = letter + QStringLiteral(":\\");

    if (!outputs.written(output)) {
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
    std::optional<FileSystemObject> ownObject;
    const FileSystemObject& fso = form.objFSO ? *form.objFSO : ownObject.emplace(*form.services().drives);
    form.objDrive = fso.GetDrive(fso.GetDriveName(cardRoot));

    copy.windowsSource = pathInFolder(form.File2->Path(), output);
    copy.windowsDestination = cardRoot + output;
    copy.hostSource = form.services().drives->toHostPath(copy.windowsSource);
    // An existing file whose name differs only in letter case is the one the copy would replace.
    copy.hostDestination = resolveOnHost(card.drive.hostRoot, {output});

    const QFileInfo source(copy.hostSource);
    const QFileInfo destination(copy.hostDestination);
    const QString destinationCanonical = destination.exists() ? destination.canonicalFilePath() : QString();
    if (!destinationCanonical.isEmpty() && destinationCanonical == source.canonicalFilePath()) {
        copy.alreadyThere = true;   // the output folder is the card's root
        return copy;
    }
    if (!destinationCanonical.isEmpty() && sources.contains(destinationCanonical)) {
        copy.reason = QStringLiteral("the card holds a source file of this run under that name (%1)")
                          .arg(destination.fileName());
        return copy;
    }
    if (card.drive.readOnly || QStorageInfo(card.drive.hostRoot).isReadOnly()) {
        copy.reason = QStringLiteral("the card is write-protected");
        return copy;
    }
    const double freeBytes = form.objDrive->FreeSpace();
    if (double(source.size()) > freeBytes) {
        copy.reason = QStringLiteral("not enough free space on the card (%1 needed, %2 free)")
                          .arg(megabytes(double(source.size())), megabytes(freeBytes));
        return copy;
    }
    return copy;
}

void showBar(Form1& form, double position, int entries)
{
    form.ProgressBar1->setValue(int(Conventions::roundHalfEven(100.0 * position / entries)));
}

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

    const QSet<QString> sources = sourceFiles(form);
    QStringList notCopied;
    const int entries = form.File1->ListCount();
    for (int index = 0; index < entries && !wait.windowClosing(); ++index) {
        if (!form.File1->Selected(index))
            continue;
        form.Module1.strSourceFile = form.File1->List(index);
        deriveOutputFile(form);
        form.intCount = Conventions::toInt16(index + 1);
        form.Line1->show();
        form.Line2->show();
        const QString output = form.Module1.strOutputFile;

        CopyCase copy;
        try {
            copy = examine(form, outputs, sources);
        } catch (const PlatformError& error) {
            copy.reason = error.description();
        }
        if (copy.reason.isEmpty() && !copy.alreadyThere) {
            CardCopy job(copy.hostSource, copy.hostDestination, copy.windowsSource, copy.windowsDestination);
            QObject::connect(&job, &CardCopy::finished, &wait, [&wait] { wait.wake(); });
            QTimer bar;
            bar.setInterval(50);
            QObject::connect(&bar, &QTimer::timeout, &form,
                             [&] { showBar(form, index + job.fraction(), entries); });
            bar.start();
            job.start();
            wait.untilDone([&job] { return job.isFinished(); });
            bar.stop();
            if (wait.windowClosing()) {
                // The window goes away: the copy under way is dropped, nothing is left of it.
                job.cancel();
                return;
            }
            copy.reason = job.failure();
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
