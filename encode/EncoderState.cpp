// The encoder's state in the caption; stop and reset.
#include "app/Form1.h"
#include "app/BindingSteps.h"
#include "app/StepByStep.h"

#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "conversion/FileRun.h"
#include "encode/WindowRun.h"
#include "platform/PlatformError.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

void Form1::Encoder_OnStateChange(int enumState)
{
    QString stateText;
    switch (enumState) {
    case wm::WMENC_ENCODER_STARTING:
        stateText = QStringLiteral(" - starting");
        break;
    case wm::WMENC_ENCODER_RUNNING:
        stateText = QStringLiteral(" - running");
        break;
    case wm::WMENC_ENCODER_STOPPING:
        stateText = QStringLiteral(" - stopping");
        break;
    case wm::WMENC_ENCODER_STOPPED:
        blnStopped = true;
        stateText = QStringLiteral(" - stopped");
        break;
    default:
        return;
    }
    setWindowTitle(deliverable().ProductTitle + stateText);
    if (enumState == wm::WMENC_ENCODER_STOPPED) {
        if (WindowRun* run = WindowRun::of(*this); run && run->file())
            run->file()->encoderStopped();
    }
}

void Form1::cmdStop_Click()
{
    // The copy step after the files is still part of the run: Stop ends the copy after
    // the file in hand, and the copy step gives the controls back once it has ended.
    if (WindowRun* run = WindowRun::of(*this); run && run->stopCopy())
        return;
    if (WindowRun* run = WindowRun::of(*this))
        run->stopClicked();

    companionMenuItem()->setEnabled(true);
    mnuTimer->setEnabled(true);
    Timer1->stop();

    // The controls are given back even when the encoder refuses to stop, as it does when
    // nothing is being encoded.
    skipOnFailure([&] {
        // The file under way is asked to end (before its encoder starts, it does not start);
        // Stop returns at once and the file ends when its encoder reports it stopped.
        if (WindowRun* run = WindowRun::of(*this); run && run->file())
            run->file()->requestStop();
        else if (Encoder)
            Encoder->Stop();
    });
    cmdStart->setEnabled(true);
    cmdReset->setEnabled(true);
    cmdInput->setEnabled(true);
    cmdOutput->setEnabled(true);
    cmdInput->setBackColor(Colours::FolderButton);
    cmdOutput->setBackColor(Colours::FolderButton);
    Combo1->setEnabled(true);
    File1->setEnabled(true);
    Label15->clear();
    Label16->clear();
    Label17->clear();
}

namespace {

// The reset itself. It traps nothing: a failing step leaves the earlier ones done and
// the later ones undone.
void resetWindowAndEncoder(Form1& form)
{
    form.companionMenuItem()->setEnabled(true);
    form.mnuTimer->setEnabled(true);

    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label5, form.Label6, form.Label15,
                          form.Label16, form.Label17})
        label->clear();
    form.Label5->show();
    form.Label6->hide();
    form.Label7->clear();
    form.Label13->clear();
    form.Text3->clear();
    form.Text4->clear();

    const QString programFolder = form.services().programFolder;
    form.File1->setPath(programFolder);
    form.File2->setPath(programFolder);
    form.File1->Refresh();

    form.Line1->hide();
    form.Line2->hide();

    form.varMarkIn = 0;
    form.varMarkOut = 0;

    if (!form.Encoder)
        throw PlatformError(QStringLiteral("Object variable not set"));
    form.Encoder->Reset();

    addSourceGroup(form);
    form.objProfiles = form.Encoder->ProfileCollection();
    reselectSavedProfile(form);

    form.setWindowTitle(form.deliverable().ProductTitle);
}

} // namespace

void Form1::cmdReset_Click()
{
    // The window stays usable when the encoder fails part-way: the failure is shown and
    // the steps before it stand.
    try {
        resetWindowAndEncoder(*this);
    } catch (const PlatformError& error) {
        msgBox(error.description());
    }
}
