#include "storage/CardChoice.h"

#include "platform/host/HostDrive.h"

StorageCardIdentity identityOf(const DriveEntry& drive)
{
    return StorageCardIdentity{drive.hostRoot, drive.device};
}

CardAtCopy cardAtCopy(const DriveMap& drives, const QString& letter, const StorageCardIdentity& chosen)
{
    CardAtCopy card;
    if (letter.size() != 1)
        return card;
    const std::optional<DriveEntry> drive = drives.drive(letter.at(0));
    if (!drive)
        return card;
    card.drive = *drive;
    // A reader whose card is out, or a mount folder with nothing mounted on it, holds no card.
    if (!isDriveReady(*drive) || (!chosen.device.isEmpty() && drive->device.isEmpty()))
        return card;
    card.state = chosen.isEmpty() || identityOf(*drive) == chosen ? CardAtCopy::Ready : CardAtCopy::OtherMedium;
    return card;
}
