// The run's start: the checks before a run, and the run set going.
#include "app/Form1.h"

#include "app/controls/FileListBox.h"
#include "conversion/NumberConversions.h"
#include "conversion/OutputName.h"
#include "encode/WindowRun.h"
#include "platform/PlatformError.h"
#include "platform/services/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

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

// Nothing to encode: the window says why, and gives back the Mode item that a run locks.
void refuseEmptyRun(Form1& form)
{
    form.companionMenuItem()->setEnabled(true);
    form.Label5->setText(QStringLiteral("Status: no file selected"));
    form.Label5->show();
    form.Label6->hide();
    RunVoice(*form.announcer).nothingSelected();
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

} // namespace

void Form1::cmdStart_Click()
{
    // One run at a time: the scheduled start, or a handler that runs while a run is under
    // way or shows a message, never begins a run inside another.
    if (WindowRun::of(*this))
        return;

    // Trap and show: what fails before the run is under way is told in a message box.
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

        const float runStartClock = services().clock->Timer();
        const QString runStartDate = today(*this);
        Label5->show();

        const QStringList sources = selectedSources(*this);
        if (sources.isEmpty()) {
            refuseEmptyRun(*this);
            return;
        }
        // The run goes on by events; Start returns now.
        (new WindowRun(*this, sources, runStartClock, runStartDate))->start();
    } catch (const PlatformError& error) {
        msgBox(error.description());
        cmdStop_Click();
        cmdReset_Click();
    }
}
