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
    if (!chosen.isEmpty() && identityOf(*drive) != chosen)
        card.state = CardAtCopy::OtherMedium;
    else if (isDriveReady(*drive))
        card.state = CardAtCopy::Ready;
    return card;
}
