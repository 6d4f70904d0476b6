// The switch to the other program of the pair, from the Mode menu.
#include "app/ClosingSteps.h"
#include "app/Form1.h"
#include "app/StepByStep.h"

#include "folderpicker/Form9.h"
#include "platform/PlatformError.h"
#include "platform/host/ProgramStarter.h"

#include <QAction>
#include <QTimer>

void Form1::switchToCompanion()
{
    const QString program = m_services.programFolder + m_deliverable.CompanionProgram;
    try {
        m_services.starter->StartProgram(program);
    } catch (const PlatformError& error) {
        // Without the other program this one stays open: closing it would leave the user
        // with no window at all.
        msgBox(joinLines({m_deliverable.CompanionProgram.mid(1) + QStringLiteral(" cannot be started."),
                          error.description()}));
        return;
    }

    skipOnFailure([&] { EditFile(); });
    releaseForClosing(*this);
    // The unload step runs as the window closes; with no window left the program ends.
    close();
}

void Form1::mnuAudio_Click()
{
    // The item that names the running program does nothing.
    if (companionMenuItem() == mnuAudio)
        switchToCompanion();
}

void Form1::mnuVideo_Click()
{
    if (companionMenuItem() == mnuVideo)
        switchToCompanion();
}
