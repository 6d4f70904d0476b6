#pragma once

#include <QString>
#include <QStringList>

class DriveMap;

// Starts programs without waiting. The program path is one unit, never split at a
// blank, and nothing goes through a shell.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // program: a Windows path; argument: optional single argument. Throws PlatformError
    // when the program cannot be started.
    virtual void StartProgram(const QString& program, const QString& argument = QString()) = 0;
};

// Resolves the Windows path through the drive map ("X.exe" falls back to the host
// executable "X") and starts it detached.
class HostProgramStarter : public ProgramStarter {
public:
    explicit HostProgramStarter(const DriveMap& drives) : m_drives(drives) {}
    void StartProgram(const QString& program, const QString& argument = QString()) override;

private:
    const DriveMap& m_drives;
};
