#include "platform/host/ProgramStarter.h"

#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"

#include <QFileInfo>
#include <QProcess>

namespace {

bool isStartable(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    return info.isFile() && info.isExecutable();
}

// "X.exe" is the host program "X" beside it when no startable "X.exe" is there.
QString hostProgramOf(const DriveMap& drives, const QString& program)
{
    QString hostPath;
    try {
        hostPath = drives.toHostPath(program);
    } catch (const PlatformError&) {
        throw PlatformError(QStringLiteral("File not found: %1").arg(program));
    }
    if (isStartable(hostPath))
        return hostPath;

    static const QLatin1String exe(".exe");
    if (program.endsWith(exe, Qt::CaseInsensitive)) {
        const QString hostProgram = drives.toHostPath(program.chopped(exe.size()));
        if (isStartable(hostProgram))
            return hostProgram;
    }
    if (QFileInfo(hostPath).isFile())
        throw PlatformError(QStringLiteral("Permission denied: %1 is not a program that can be started").arg(program));
    throw PlatformError(QStringLiteral("File not found: %1").arg(program));
}

} // namespace

void HostProgramStarter::StartProgram(const QString& program, const QString& argument)
{
    const QString hostProgram = hostProgramOf(m_drives, program);
    const QStringList arguments = argument.isEmpty() ? QStringList() : QStringList{argument};
    // The program's own folder is its working folder, so that it finds the files beside it.
    if (!QProcess::startDetached(hostProgram, arguments, QFileInfo(hostProgram).absolutePath()))
        throw PlatformError(QStringLiteral("Cannot start program: %1").arg(program));
}
