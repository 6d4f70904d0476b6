// One- or two-pass encoding and the pre-processing streams.
//
// The video program keeps the controls in one of three states: one-pass (both stream
// boxes unticked and disabled), two-pass with the audio pass, or two-pass with audio
// and video. Ticking and unticking a box from code runs that box's handler before the
// call returns, so the handlers below lean on each other to reach those states; the
// order of their steps is what makes every path end in one of the three.
#include "app/Form1.h"

#include "app/controls/OptionButton.h"

#include <QCheckBox>

void Form1::optOnePass_Click()
{
    if (optOnePass->Value())
        choosePassMode(false);
}

void Form1::optTwoPass_Click()
{
    if (optTwoPass->Value())
        choosePassMode(true);
}

// What a click on either mode button leads to once that button is selected. One-pass
// leaves both stream boxes unticked and disabled; two-pass enables them and always starts
// with the audio pass alone, also when "video" was ticked. Setting "audio" runs its
// handler: unticking it for one-pass unticks "video" and selects the one-pass button
// again, and that second pass through here finds nothing left to change.
void Form1::choosePassMode(bool twoPass)
{
    (twoPass ? optOnePass : optTwoPass)->setValue(false);
    intAudioPrePass = twoPass ? 1 : 0;
    if (!isVideoProgram())
        return;
    intVideoPrePass = 0;
    chkAudio->setEnabled(twoPass);
    chkVideo->setEnabled(twoPass);
    chkAudio->setChecked(twoPass);
    chkVideo->setChecked(false);
}

void Form1::chkAudio_Click()
{
    if (chkAudio->isChecked()) {
        intAudioPrePass = 1;
        return;
    }
    // Without the audio pass there is no two-pass mode: the video pass goes too.
    intAudioPrePass = 0;
    chkVideo->setChecked(false);
    intVideoPrePass = 0;
    optTwoPass->setValue(false);
    optOnePass->setValue(true);
}

void Form1::chkVideo_Click()
{
    if (chkVideo->isChecked()) {
        // The video pass is only given together with the audio pass.
        intVideoPrePass = 1;
        intAudioPrePass = 1;
        chkAudio->setChecked(true);
        return;
    }
    intVideoPrePass = 0;
    if (chkAudio->isChecked())
        return;
    optTwoPass->setValue(false);
    optOnePass->setValue(true);
}

void Form1::lblPassInfo_Click()
{
    msgBox(joinLines({
        QStringLiteral("During one-pass encoding, audio content is analyzed and compressed at the same time."),
        QString(),
        QStringLiteral("During two-pass encoding, audio content is analyzed in the first pass, and then"),
        QStringLiteral("the best combinations of bit rate, frame rate, buffer size, and image quality"),
        QStringLiteral("are applied during the second pass."),
        QStringLiteral("Two-pass encoding produces a better-quality result but the process takes longer."),
    }));
}
