#pragma once

#include "platform/host/DriveMap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One line of the drives file: "E=/media/me/CARD removable".
struct DrivesFileEntry {
    QChar letter;                    // upper case
    QString hostRoot;                // absolute and clean
    std::optional<DriveKind> kind;   // none when the line names no type
};

// Lines are "<letter>[:]=<host folder>[ <type>]" with the types removable, fixed, cdrom,
// network, ram and unknown. Blank lines and lines starting with "#" or ";" are comments; a
// folder may start with "~/" (the home folder) or be relative to prefix. Lines that do
// not parse are left out; a later line for a letter replaces an earlier one.
QList<DrivesFileEntry> parseDrivesFile(const QByteArray& content, const QString& prefix);
