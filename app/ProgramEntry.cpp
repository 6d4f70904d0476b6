#include "app/ProgramEntry.h"

#include "app/Form1.h"
#include "app/ProgramEnding.h"
#include "app/accessible/FocusFrameStyle.h"
#include "platform/host/DriveMap.h"
#include "platform/host/FileAside.h"
#include "platform/PlatformError.h"
#include "platform/host/ProgramStarter.h"
#include "platform/host/SharedInstallation.h"
#include "platform/host/TerminationSignals.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageBoxes.h"

#include <QApplication>
#include <memory>

int runProgram(const Deliverable& deliverable, int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(deliverable.ProductTitle);
    QApplication::setStyle(new FocusFrameStyle);

    // SIGTERM and SIGHUP (a logout, a shutdown, a service manager's stop, a closed
    // terminal) are watched from the start; one that comes before the window is shown
    // closes it as soon as it is.
    std::unique_ptr<TerminationSignals> terminationSignals;
    QString watchFailure;
    try {
        terminationSignals = std::make_unique<TerminationSignals>();
    } catch (const PlatformError& e) {
        watchFailure = e.description();
    }

    // Started from a system package's shared installation, the program works in the user's
    // prefix as if it had been installed there: the program folder of its settings, its
    // shipped profiles and its companion is the prefix's, laid out on each start.
    QString programFolder = QApplication::applicationDirPath();
    const QString prefix = DriveMap::defaultPrefix();
    const sharedinstall::StartLayout layout = sharedinstall::layOutForStart(programFolder, prefix);
    if (layout.fromSharedInstallation)
        programFolder = sharedinstall::programFolder(prefix);
    const QString layoutFailure = layout.failure;
    // A settings save that a crash or a kill cut short left its working file here.
    clearLeftoverWorkingFiles(programFolder);

    const DriveMap drives = DriveMap::fromHost();
    QtMessageBoxes boxes;
    SystemClock clock;
    HostProgramStarter starter(drives);
    Services services;
    services.drives = &drives;
    services.boxes = &boxes;
    services.clock = &clock;
    services.starter = &starter;
    services.programFolder = drives.toWindowsPath(programFolder);

    Form1 window(deliverable, services);
    boxes.setParent(&window);
    // Those signals and the session manager's end of the session close the window as the
    // user's close does.
    ProgramEnding ending(window);
    if (terminationSignals)
        QObject::connect(terminationSignals.get(), &TerminationSignals::terminationRequested, &ending,
                         &ProgramEnding::request);
    // The start goes on: what the prefix lacks is reported again by the step that needs it.
    if (!layoutFailure.isEmpty())
        window.msgBox(layoutFailure);
    if (!watchFailure.isEmpty())
        window.msgBox(watchFailure);
    window.Form_Load();
    window.show();
    return application.exec();
}
