#pragma once

#include "platform/host/FileIdentity.h"

#include <QString>
#include <optional>

// How the copy step sees the files on the storage card: which file a name names there,
// which file that is, and the point after each piece of a copy. The host's own view
// serves the program; a test gives another, such as a card that ignores letter case as
// FAT does, or one that holds a copy at a chosen piece.
class CardAccess {
public:
    CardAccess() = default;
    virtual ~CardAccess() = default;
    CardAccess(const CardAccess&) = delete;
    CardAccess& operator=(const CardAccess&) = delete;

    // The host's own view.
    static const CardAccess& host();

    // The host path of the file that a copy named name in the card's folder would
    // replace: the exact name, or an entry that differs from it only in letter case when
    // the exact name is missing.
    virtual QString fileNamed(const QString& hostFolder, const QString& name) const;
    // Which file the host path names, following links; empty when it names none.
    virtual std::optional<FileIdentity> identity(const QString& hostPath) const;
    // Runs on the copying thread each time a piece of a copy has been written, before the
    // next piece; done of total bytes are written then.
    virtual void pieceWritten(const QString& hostDestination, qint64 done, qint64 total) const;
};
