#include "app/Module1.h"

#include "platform/host/DriveMap.h"
#include "platform/services/Services.h"

#include <QApplication>
#include <QCursor>

QString GetWindowsDir(const Services& services)
{
    if (!services.windowsDirectoryOverride.isEmpty())
        return services.windowsDirectoryOverride;
    try {
        // The kernel's answer is cut to 255 characters.
        return services.drives->windowsDirectory().left(255);
    } catch (...) {
        return QString();
    }
}

void SetReady(bool ready)
{
    // One busy pointer at a time, however often a step says it is busy.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (!ready)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
