// The batch run: every selected file in turn.
#include "app/Form1.h"

#include "conversion/NumberConversions.h"
#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "encode/CopyStep.h"
#include "conversion/OutputName.h"
#include "encode/RunControls.h"
#include "conversion/RunOutputs.h"
#include "encode/RunWait.h"
#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"
#include "platform/services/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

bool missing(const OptionalInt16& value) { return !value.has_value(); }

bool cropValuesMissing(const Form1& form)
{
    return form.isVideoProgram() && form.chkCrop->isChecked()
           && (missing(form.varCropRight) || missing(form.varCropLeft) || missing(form.varCropBottom)
               || missing(form.varCropTop));
}

bool trimValuesMissing(const Form1& form)
{
    return form.chkTrim->isChecked() && (missing(form.varMarkOut) || missing(form.varMarkIn));
}

QString today(const Form1& form)
{
    return NumberConversions::dayMonthText(form.services().clock->now().date());
}

void showFileStarting(Form1& form)
{
    Clock& clock = *form.services().clock;
    form.Label13->setText(QStringLiteral("start: ") + today(form) + QStringLiteral(", ") + clock.TimeOfDayText());
    form.Label13->show();
    form.Label5->show();
    form.Label15->show();
    form.Label6->hide();
    form.Label5->setText(QStringLiteral("Status: initializing encoder"));
}

// Nothing to encode: the window says why, and gives back the Mode item that a run locks.
void refuseEmptyRun(Form1& form, RunWait& wait)
{
    form.companionMenuItem()->setEnabled(true);
    form.Label5->setText(QStringLiteral("Status: no file selected"));
    form.Label5->show();
    form.Label6->hide();
    wait.voice().nothingSelected();
}

QStringList selectedSources(const Form1& form)
{
    QStringList paths;
    for (int index = 0; index < form.File1->ListCount(); ++index) {
        if (form.File1->Selected(index))
            paths << pathInFolder(form.File1->Path(), form.File1->List(index));
    }
    return paths;
}

void probeLength(Form1& form)
{
    form.MediaPlayer1->setFileName(pathInFolder(form.File1->Path(), form.Module1.strSourceFile));
    form.MediaPlayer1->Open();
    form.dblPlayerDuration = form.MediaPlayer1->Duration();
}

void showFileDone(Form1& form, const QString& runStartDate, float runStartClock)
{
    form.Label1->clear();
    form.Label2->clear();
    form.Label3->clear();
    form.Label7->clear();
    form.Label5->hide();
    form.Label15->hide();
    form.Label16->hide();
    form.Label17->hide();
    form.Label6->show();
    form.Label13->clear();

    const float fileEndClock = form.services().clock->Timer();
    form.Label6->setText(QStringLiteral("Status: ready; start: ") + runStartDate + QStringLiteral(", ")
                         + NumberConversions::clockText(runStartClock) + QStringLiteral("; end: ") + today(form)
                         + QStringLiteral(", ") + NumberConversions::clockText(fileEndClock));

    form.Label13->hide();
    form.ProgressBar1->setValue(0);
    form.Line1->hide();
    form.Line2->hide();
}

// What ends a run early: the message, then Stop and Reset give the window back.
void endRunWithFailure(Form1& form, const QString& description)
{
    form.msgBox(description);
    form.cmdStop_Click();
    form.cmdReset_Click();
    form.Label1->clear();
    form.Label7->clear();
}

} // namespace

void Form1::cmdStart_Click()
{
    // One run at a time: the scheduled start, or a handler that runs while this run waits
    // in the event loop or shows a message, never begins a run inside another.
    if (RunWait::of(*this))
        return;
    RunWait wait(*this);

    try {
        companionMenuItem()->setEnabled(false);

        if (cropValuesMissing(*this)) {
            msgBox(QStringLiteral("Enter cropping values."));
            return;
        }
        if (trimValuesMissing(*this)) {
            msgBox(QStringLiteral("Enter trimming values."));
            return;
        }

        Clock& clock = *services().clock;
        const float runStartClock = clock.Timer();
        const QString runStartDate = today(*this);
        Label5->show();

        const QStringList sources = selectedSources(*this);
        if (sources.isEmpty()) {
            refuseEmptyRun(*this, wait);
            return;
        }
        RunOutputs outputs(*services().drives, {deliverable().OutputExtension, deliverable().AltOutputSuffix},
                           sources);
        int number = 0;
        for (int index = 0; index < File1->ListCount(); ++index) {
            if (!File1->Selected(index))
                continue;
            showFileStarting(*this);
            lockRunControls(*this);

            Module1.strSourceFile = File1->List(index);
            wait.voice().fileStarting(Module1.strSourceFile, ++number, int(sources.size()), clock.Timer());
            Module1.strOutputFile =
                outputs.chooseName(index, {File1->Path(), Module1.strSourceFile, File2->Path()});
            probeLength(*this);
            SetupEncoderForFile();

            outputs.beforeFile(index, *Encoder->File());
            sngFileStart = clock.Timer();
            // A stopped report that came while no file was encoding (a Start that failed
            // half-way) must not end the wait for this one.
            blnStopped = false;
            Encoder->Start();
            Timer1->start();

            wait.untilStopped();
            if (wait.windowClosing()) {
                // The window goes away: this file is stopped and no other begins. What it
                // wrote is named as any stopped file's output is.
                cmdStop_Click();
                try {
                    outputs.afterFile(index, *Encoder->File());
                } catch (const PlatformError&) {
                    // No message can be shown any more; the output stays aside, whole.
                }
                return;
            }
            blnStopped = false;
            const QString nameNote = outputs.afterFile(index, *Encoder->File());
            Module1.strOutputFile = outputs.nameFor(index);

            // The encoder reports its stopped state after a failure too; such a file is
            // not done, and the run ends.
            const QString failure = Encoder->LastError();
            if (!failure.isEmpty())
                throw PlatformError(failure);

            cmdStop_Click();
            showFileDone(*this, runStartDate, runStartClock);
            wait.voice().fileEnded(wait.takeUserStopped());
            // The output took another name than the one shown while it was encoded.
            if (!nameNote.isEmpty()) {
                Label7->setText(nameNote);
                Label7->show();
            }
        }

        if (chkCopytoStorage->isChecked())
            copyOutputsToCard(*this, wait, outputs);
        if (!wait.windowClosing())
            wait.voice().runEnded(Label6->text());
    } catch (const PlatformError& error) {
        endRunWithFailure(*this, error.description());
    } catch (const std::exception& error) {
        endRunWithFailure(*this, QString::fromLocal8Bit(error.what()));
    }
}
