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
#include "encode/WindowFileEncoder.h"
#include "conversion/FileRun.h"
#include "conversion/HostPath.h"
#include "platform/host/DriveMap.h"
#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"
#include "platform/services/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <optional>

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

// A Windows path of the window as the host names it, for the file run.
QByteArray hostPath(const Form1& form, const QString& windowsPath)
{
    return QFile::encodeName(form.services().drives->toHostPath(windowsPath));
}

EncoderSet windowEncoder(const Form1& form)
{
    EncoderSet set;
    set.encoder = form.Encoder;
    set.audio = form.objAudioSource;
    if (form.isVideoProgram())
        set.video = form.objVideoSource;
    return set;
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
        QList<QByteArray> hostSources;
        for (const QString& source : sources) {
            try {
                hostSources << hostPath(*this, source);
            } catch (const PlatformError&) {
                // A source that cannot be found fails at its turn, with its own message.
            }
        }
        RunOutputs outputs({deliverable().OutputExtension, deliverable().AltOutputSuffix}, hostSources,
                           RunOutputs::Names::IgnoringCase);
        WindowFileEncoder encoder(windowEncoder(*this), *services().drives, *MediaPlayer1);
        int number = 0;
        for (int index = 0; index < File1->ListCount(); ++index) {
            if (!File1->Selected(index))
                continue;
            showFileStarting(*this);
            lockRunControls(*this);

            Module1.strSourceFile = File1->List(index);
            wait.voice().fileStarting(Module1.strSourceFile, ++number, int(sources.size()), clock.Timer());
            FileRun file(encoder, outputs, index);
            file.chooseName(hostPath(*this, pathInFolder(File1->Path(), Module1.strSourceFile)),
                            hostPath(*this, File2->Path()));
            Module1.strOutputFile = hostpath::shown(outputs.nameFor(index));
            MediaPlayer1->setFileName(pathInFolder(File1->Path(), Module1.strSourceFile));
            const FileSettings settings = SetupEncoderForFile();

            // The source is read off the window's thread; the file starts once it is set up.
            connect(&file, &FileRun::aboutToStart, this, [this, &file, &clock] {
                dblPlayerDuration = file.playerSeconds();
                lngDuration = NumberConversions::toInt32(file.sourceMilliseconds() / 1000.0);
                sngFileStart = clock.Timer();
            });
            connect(&file, &FileRun::started, Timer1, qOverload<>(&QTimer::start));
            std::optional<FileOutcome> outcome;
            connect(&file, &FileRun::finished, this, [&outcome, &wait](const FileOutcome& ended) {
                outcome = ended;
                wait.wake();
            });
            wait.setFile(&file);
            file.setUpAndStart(settings);
            wait.untilDone([&outcome] { return outcome.has_value(); });
            wait.setFile(nullptr);
            blnStopped = false;
            if (wait.windowClosing()) {
                // The window goes away: this file is asked to stop and no other begins. The
                // encoder places what it wrote as it places any stopped file's output.
                file.requestStop();
                Timer1->stop();
                return;
            }
            Module1.strOutputFile = hostpath::shown(outputs.nameFor(index));
            // A file that failed ends the run with its message.
            if (outcome->kind == FileOutcome::Kind::Failed)
                throw PlatformError(outcome->message);
            const QString nameNote = outcome->note;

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
