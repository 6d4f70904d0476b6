#include "platform/host/WholeFileCopy.h"

WholeFileCopy::WholeFileCopy(QString hostSource, QString source, QString hostDestination, QString destination)
    : m_hostSource(std::move(hostSource)), m_source(std::move(source)), m_hostDestination(std::move(hostDestination)),
      m_destination(std::move(destination))
{
}

CopyEnd WholeFileCopy::run(const CopyWatch& watch) const
{
    CopyWatch each;
    each.cancelled = watch.cancelled;
    each.pieceWritten = [&](qint64 done, qint64 total) {
        if (watch.pieceWritten)
            watch.pieceWritten(done, total);
        if (m_afterEachPiece)
            m_afterEachPiece(done, total);
    };
    return copyWholeFile(m_hostSource, m_source, m_hostDestination, m_destination, each);
}
