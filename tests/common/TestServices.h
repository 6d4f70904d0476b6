#pragma once

#include "platform/host/DriveMap.h"
#include "platform/host/ProgramStarter.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageBoxes.h"
#include "platform/services/Services.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Records every program start instead of starting anything; can be told to fail.
class RecordingProgramStarter : public ProgramStarter {
public:
    struct Start {
        QString program;
        QString argument;
    };
    void StartProgram(const QString& program, const QString& argument = QString()) override;

    QList<Start> starts;    // the starts that succeeded
    QList<Start> attempts;  // every start asked for, failed ones included
    QString failWith;   // when not empty, every start throws PlatformError(failWith)
};

// Everything a window needs, over a fresh temporary prefix: drive C: is
// <prefix>/drive_c with a Windows folder and the program folder
// C:\Program Files\Vidmora, no removable media, scripted boxes, a set clock.
class TestServices {
public:
    TestServices();

    QString prefix() const { return m_prefix.path(); }
    // Host path of a Windows path on the temporary drive map.
    QString hostPath(const QString& windowsPath) const { return drives->toHostPath(windowsPath); }
    // Rebuilds the drive map, e.g. after writing <prefix>/drives.
    void reloadDrives();

    std::unique_ptr<DriveMap> drives;
    ScriptedMessageBoxes boxes;
    FakeClock clock;
    RecordingProgramStarter starter;
    Services services;

private:
    QTemporaryDir m_prefix;
};
