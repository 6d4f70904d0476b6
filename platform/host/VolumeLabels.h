#pragma once

#include "platform/host/DriveMap.h"

#include <QString>

// The label of a block device ("/dev/sdb1") as the folder of label links names it
// (udev's /dev/disk/by-label: one link a label, pointing at the device). Empty when
// the device has no label or is no block device.
QString labelOfDevice(const QString& byLabelPath, const QString& device);

// The label of a drive: its device's label, else the one the host's storage information
// gives for the folder ("" when neither is known).
QString volumeLabelOf(const DriveEntry& drive, const QString& byLabelPath);
