/*
 * Takes down what the window still holds; form9 is nulled after its deletion, so a second call
 * passes it by.
 */
#include "app/ClosingSteps.h"

#include "app/Form1.h"
#include "app/StepByStep.h"
#include "folderpicker/Form9.h"

#include <QTimer>

void releaseForClosing(Form1& form)
{
    form.objFSO.reset();
    form.Timer2->stop();
    skipOnFailure([&] { form.cmdStop_Click(); });
    if (form.form9) {
        form.form9->hide();
        delete form.form9;
        form.form9 = nullptr;
    }
}
