#pragma once

#include "platform/host/DriveMap.h"
#include "platform/host/MountTable.h"

#include <optional>

// The kind of drive a mounted file system stands for: a removable medium, an optical
// disc or a network share. Nothing for the host's own file systems, which Z: reaches.
// sysBlockPath is the folder of the block devices ("/sys/block").
std::optional<DriveKind> mediumKind(const MountEntry& mount, const QString& sysBlockPath);
