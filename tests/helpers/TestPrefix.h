#pragma once

// A prefix in a temporary folder, laid out as the install step lays out the real one,
// with a drive map over it. Nothing of the user's real prefix or mounts is touched.
//
//   <root>/drive_c/Windows
//   <root>/drive_c/Program Files/Windows Media Components/Encoder/WMEncEng.dll  (the built engine)
//   <root>/drive_c/Program Files/Windows Media Components/Encoder/Profiles/     (empty)
//   <root>/drive_c/Program Files/Vidmora/   the twelve shipped .prx files of both programs
//   <root>/mountinfo, <root>/sys-block/, <root>/by-label/   an empty mount table
//
// The drive map then has C: (drive_c) and Z: (/), so every host file, fixtures
// included, has a Windows path: drives().toWindowsPath(hostPath).

#include "platform/host/DriveMap.h"
#include "platform/services/Services.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace moratest {

class TestPrefix {
public:
    TestPrefix();

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path(); }
    // Host path of a path below drive_c given with "/" ("Program Files/Vidmora").
    QString driveC(const QString& relative = QString()) const;
    QString encoderFolder() const;   // host path
    QString profilesFolder() const;  // host path
    QString programFolder() const;   // host path of C:\Program Files\Vidmora

    const DriveMap& drives() const { return *m_drives; }
    // "C" for the drive map's Windows directory, as start-up finds it.
    QString systemDrive() const { return QStringLiteral("C"); }
    // The services of a window run from C:\Program Files\Vidmora over this prefix, with
    // the test's own message boxes, clock and program starter.
    Services windowServices(MessageBoxes& boxes, Clock& clock, ProgramStarter& starter) const
    {
        Services services;
        services.drives = m_drives.get();
        services.boxes = &boxes;
        services.clock = &clock;
        services.starter = &starter;
        services.programFolder = QStringLiteral("C:\\Program Files\\Vidmora");
        return services;
    }

    // Copies the shipped profiles of the program folder into the encoder's profiles
    // folder, as the profile setup does.
    void installShippedProfiles() const;
    // Removes the engine file, as on a machine without the encoder.
    void removeEngine() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    std::unique_ptr<DriveMap> m_drives;
};

} // namespace moratest
