// The start timer: a time of day at which the run starts by itself.
#include "app/Form1.h"

#include "encode/WindowRun.h"
#include "platform/services/Clock.h"
#include "schedule/TimerEntry.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

const QString panelCaption = QStringLiteral("Timer");
// The panel's caption while a start that is due waits for the run or a modal window.
const QString waitingCaption = QStringLiteral("Timer - waiting");

// A run must not start inside another, nor under a modal window (the folder dialog, a
// message box, the card question): such a start waits.
bool startHeldBack(const Form1& form)
{
    return WindowRun::of(form) != nullptr || QApplication::activeModalWidget() != nullptr
           || QApplication::activePopupWidget() != nullptr;
}

void disarm(Form1& form)
{
    form.blnTimerSet = false;
    form.schedule.disarm();
    form.frameTimer->setTitle(panelCaption);
}

} // namespace

void Form1::mnuTimer_Click()
{
    if (mnuTimer->isChecked()) {
        // An armed start, or one that waits, is cancelled.
        mnuTimer->setChecked(false);
        frameTimer->hide();
        disarm(*this);
        Timer2->stop();
        return;
    }
    mnuTimer->setChecked(true);
    frameTimer->show();
    Timer2->start();
    txtTimer->setEnabled(true);
}

void Form1::frameOK_Click()
{
    const QString entry = txtTimer->text();
    const QString completed = completedTimerEntry(entry);
    if (completed != entry)
        txtTimer->setText(completed);
    if (!timeOfTimerEntry(completed)) {
        // Not armed; the entry stays for the user to mend.
        msgBox(QStringLiteral("Timer value incorrect!"));
        return;
    }
    blnTimerSet = true;
    schedule.arm(services().clock->now());
    txtTimer->setEnabled(false);
    // The clock may stand after a refused entry; without it the armed time never comes.
    if (!Timer2->isActive())
        Timer2->start();
}

void Form1::Timer2_Timer()
{
    Clock& clock = *services().clock;
    lblClock->setText(clock.TimeOfDayText());
    if (!blnTimerSet)
        return;

    const std::optional<QTime> startTime = timeOfTimerEntry(txtTimer->text());
    if (!startTime) {
        // The clock stands and the start is disarmed before the box is shown, so that the
        // ticks that come while it is open do not show it again.
        Timer2->stop();
        disarm(*this);
        txtTimer->setText(QStringLiteral("00:00"));
        txtTimer->setEnabled(true);
        msgBox(QStringLiteral("Timer value incorrect!"));
        return;
    }

    if (!schedule.dueAt(*startTime, clock.now()))
        return;
    if (startHeldBack(*this)) {
        schedule.setWaiting(true);
        frameTimer->setTitle(waitingCaption);
        return;
    }

    frameTimer->hide();
    disarm(*this);
    mnuTimer->setChecked(false);
    Timer2->stop();
    cmdStart_Click();
}
