#pragma once

#include "platform/host/DriveMap.h"
#include "platform/host/DrivesFile.h"
#include "platform/host/MountTable.h"

#include <QList>

// The letters of a drive map: C: the prefix's drive_c, Z: the host root, the lines of the
// drives file, and the mounted media of the mount table on the free letters from D: on,
// sorted by mount point. A medium that had a letter in `previous` keeps it while free,
// so letters do not shift when another medium comes or goes. Result in letter order.
QList<DriveEntry> assignDriveLetters(const QString& prefix, const QList<MountEntry>& mounts,
                                     const QList<DrivesFileEntry>& drivesFile,
                                     const QString& sysBlockPath, const QList<DriveEntry>& previous);
