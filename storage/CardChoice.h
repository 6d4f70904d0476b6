#pragma once

#include "platform/host/DriveMap.h"

#include <QString>
#include <optional>

// What the chosen card's letter named when the user chose it. The letter of a removed
// medium goes to the next medium that is mounted, so the letter alone does not say that
// the card is still the same one: its mount root and device do.
struct StorageCardIdentity {
    QString hostRoot;
    QString device;

    bool isEmpty() const { return hostRoot.isEmpty(); }
    bool operator==(const StorageCardIdentity&) const = default;
};

StorageCardIdentity identityOf(const DriveEntry& drive);

// The chosen card as the copy finds it.
struct CardAtCopy {
    enum State { Ready, NoCard, OtherMedium };
    State state = NoCard;
    DriveEntry drive;   // the drive of the letter now (valid for Ready and OtherMedium)
};

// The medium that letter names now, compared with the one chosen: a letter that names
// no drive, a drive without a readable medium, or a mount folder with nothing mounted where
// the card was mounted is NoCard; one that names another mount root or device is
// OtherMedium.
CardAtCopy cardAtCopy(const DriveMap& drives, const QString& letter, const StorageCardIdentity& chosen);
