#pragma once

#include "platform/host/SafeFileWriting.h"

#include <QString>
#include <functional>

class FileSystemObject;

// One whole-file copy made by the file-system object (PrepareCopy): its drive paths were
// resolved through the drive map when it was made, on the thread that made it. It keeps
// everything it needs by value, so it may run on another thread and may outlive the
// object that made it; the window drops its file-system object when it closes, even while
// a card copy is under way.
class WholeFileCopy {
public:
    // The paths as the user knows them ("C:\Out\clip.wmv", "E:\clip.wmv").
    const QString& source() const { return m_source; }
    const QString& destination() const { return m_destination; }

    // Runs on the copying thread each time a piece has been written, after the watch's own
    // pieceWritten and before the next piece; done of total bytes are written then.
    void setAfterEachPiece(std::function<void(qint64 done, qint64 total)> hook) { m_afterEachPiece = std::move(hook); }

    // Copies piece by piece, replacing whatever the rename may replace (a link is replaced,
    // never written through); a copy that fails or is cancelled leaves the destination as
    // it was. Throws PlatformError naming the drive paths; a cancelled copy returns
    // CopyEnd::Cancelled.
    CopyEnd run(const CopyWatch& watch) const;

private:
    friend class FileSystemObject;
    WholeFileCopy(QString hostSource, QString source, QString hostDestination, QString destination);

    QString m_hostSource;
    QString m_source;
    QString m_hostDestination;
    QString m_destination;
    std::function<void(qint64, qint64)> m_afterEachPiece;
};
