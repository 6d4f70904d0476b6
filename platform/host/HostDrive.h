#pragma once

#include "platform/host/DriveMap.h"
#include "platform/host/FileSystemObject.h"

// True when the drive's folder is there and can be read: a card reader without a card,
// or a share that is not mounted, is not ready.
bool isDriveReady(const DriveEntry& drive);

int fsoDriveTypeOf(DriveKind kind);

// The drive object of the file-system object: a drive as found at GetDrive, whose
// readiness, label and sizes are read at each call.
class HostDrive : public Drive {
public:
    HostDrive(const DriveEntry& entry, const QString& byLabelPath) : m_entry(entry), m_byLabelPath(byLabelPath) {}

    QString DriveLetter() const override;
    int DriveType() const override;
    bool IsReady() const override;
    QString VolumeName() const override;
    double TotalSize() const override;
    double FreeSpace() const override;

private:
    void requireReady() const;

    DriveEntry m_entry;
    QString m_byLabelPath;
};
