// The progress monitor's tick.
#include "app/Form1.h"

#include "conversion/ProgressTick.h"
#include "encode/WindowRun.h"
#include "platform/services/Clock.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace {

void setIfWorkedOut(QLabel* label, const std::optional<QString>& text)
{
    if (text)
        label->setText(*text);
}

} // namespace

void Form1::Timer1_Timer()
{
    // Silent end: a tick that fails leaves the read-outs as far as it got, and the next
    // tick starts afresh.
    try {
        if (!Encoder)
            return;
        const std::shared_ptr<wm::WMEncStatistics> statistics = Encoder->Statistics();
        ProgressTickInputs inputs;
        inputs.archive = statistics->archiveStatistics();
        try {
            inputs.output = statistics->outputStatistics();
        } catch (...) {
            inputs.output.reset();
        }
        inputs.lngDuration = lngDuration;
        inputs.dblPlayerDuration = dblPlayerDuration;
        inputs.sngFileStart = sngFileStart;
        inputs.clockNow = services().clock->Timer();
        inputs.recalc = mnuRecalc->isChecked();

        const ProgressTickTexts texts = progressTick(inputs);
        setIfWorkedOut(Label1, texts.label1);
        setIfWorkedOut(Label2, texts.label2);
        setIfWorkedOut(Label3, texts.label3);
        setIfWorkedOut(Label5, texts.label5);
        setIfWorkedOut(Label15, texts.label15);
        setIfWorkedOut(Label17, texts.label17);
        setIfWorkedOut(Label14, texts.label14);
        setIfWorkedOut(Label16, texts.label16);
        if (!texts.reachedEnd)
            return;

        ProgressBar1->setValue(*texts.progress);
        if (WindowRun* run = WindowRun::of(*this))
            run->voice().progress(*texts.progress, inputs.clockNow);
        for (QWidget* shown : {static_cast<QWidget*>(Line1), static_cast<QWidget*>(Line2),
                               static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label15),
                               static_cast<QWidget*>(Label16), static_cast<QWidget*>(Label17)})
            shown->show();
        Label6->hide();

        setWindowTitle(animatedCaption(windowTitle(), deliverable().ProductTitle));
    } catch (...) {
    }
}
