// The batch run: every selected file in turn.
#include "app/Form1.h"

#include "app/Conventions.h"
#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "encode/OutputName.h"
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
    return Conventions::dayMonthText(form.services().clock->now().date());
}

// The output name of the current source, by the one rule of the run and the copy step.
void deriveOutputFile(Form1& form)
{
    const Deliverable& program = form.deliverable();
    const bool intoSourceFolder = sameFolder(*form.services().drives, form.File1->Path(), form.File2->Path());
    form.Module1.strOutputFile = outputFileName(form.Module1.strSourceFile, program.OutputExtension,
                                                program.AltOutputSuffix, intoSourceFolder);
}

void lockControlsForFile(Form1& form)
{
    form.cmdStart->setEnabled(false);
    form.cmdReset->setEnabled(false);
    form.cmdInput->setBackColor(Colours::RunButton);
    form.cmdOutput->setBackColor(Colours::RunButton);
    form.cmdInput->setEnabled(false);
    form.cmdOutput->setEnabled(false);
    form.Combo1->setEnabled(false);
    form.File1->setEnabled(false);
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
                         + Conventions::clockText(runStartClock) + QStringLiteral("; end: ") + today(form)
                         + QStringLiteral(", ") + Conventions::clockText(fileEndClock));

    form.Label13->hide();
    form.ProgressBar1->setValue(0);
    form.Line1->hide();
    form.Line2->hide();
}

void copyOutputsToCard(Form1& form)
{
    form.ProgressBar1->setValue(0);
    form.Line1->hide();
    form.Line2->hide();
    form.intCount = 0;
    const int entries = form.File1->ListCount();
    for (int index = 0; index < entries; ++index) {
        if (!form.File1->Selected(index))
            continue;
        form.Module1.strSourceFile = form.File1->List(index);
        deriveOutputFile(form);
        form.intCount = Conventions::toInt16(index + 1);
        form.Line1->show();
        form.Line2->show();

        // A reader without a card is skipped without a message.
        if (!form.strStorage.isEmpty()) {
            const QString cardRoot = form.strStorage + QStringLiteral(":\\");
            form.objDrive = form.objFSO->GetDrive(form.objFSO->GetDriveName(cardRoot));
            if (form.objDrive->IsReady())
                form.objFSO->CopyFile(pathInFolder(form.File2->Path(), form.Module1.strOutputFile), cardRoot);
        }

        form.ProgressBar1->setValue(int(Conventions::roundHalfEven(100.0 * form.intCount / entries)));
        // No events are processed while copying; the bar is drawn at once instead.
        form.ProgressBar1->repaint();
    }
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
    // The scheduled start may fire while a run is waiting in the event loop; one run
    // at a time.
    if (RunWait::of(*this))
        return;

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

        RunWait wait(*this);
        for (int index = 0; index < File1->ListCount(); ++index) {
            if (!File1->Selected(index))
                continue;
            mnuTimer->setEnabled(false);
            showFileStarting(*this);
            lockControlsForFile(*this);

            Module1.strSourceFile = File1->List(index);
            deriveOutputFile(*this);
            probeLength(*this);
            SetupEncoderForFile();

            sngFileStart = clock.Timer();
            // A stopped report that came while no file was encoding (a Start that failed
            // half-way) must not end the wait for this one.
            blnStopped = false;
            Encoder->Start();
            Timer1->start();

            wait.untilStopped();
            if (wait.windowClosing()) {
                // The window goes away: this file is stopped and no other begins. The
                // encoder finishes stopping when the window releases it.
                cmdStop_Click();
                return;
            }
            blnStopped = false;

            // The encoder reports its stopped state after a failure too; such a file is
            // not done, and the run ends.
            const QString failure = Encoder->LastError();
            if (!failure.isEmpty())
                throw PlatformError(failure);

            cmdStop_Click();
            showFileDone(*this, runStartDate, runStartClock);
        }

        if (!chkCopytoStorage->isChecked())
            return;
        copyOutputsToCard(*this);
    } catch (const PlatformError& error) {
        endRunWithFailure(*this, error.description());
    } catch (const std::exception& error) {
        endRunWithFailure(*this, QString::fromLocal8Bit(error.what()));
    }
}
