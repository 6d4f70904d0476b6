#include "app/ProgramEntry.h"

#include "app/Form1.h"
#include "platform/host/DriveMap.h"
#include "platform/host/ProgramStarter.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageBoxes.h"

#include <QApplication>

int runProgram(const Deliverable& deliverable, int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(deliverable.ProductTitle);

    const DriveMap drives = DriveMap::fromHost();
    QtMessageBoxes boxes;
    SystemClock clock;
    HostProgramStarter starter(drives);
    Services services;
    services.drives = &drives;
    services.boxes = &boxes;
    services.clock = &clock;
    services.starter = &starter;
    services.programFolder = drives.toWindowsPath(QApplication::applicationDirPath());

    Form1 window(deliverable, services);
    boxes.setParent(&window);
    window.Form_Load();
    window.show();
    return application.exec();
}
