#include "storage/CardAccess.h"

#include "platform/host/HostPathResolver.h"

const CardAccess& CardAccess::host()
{
    static const CardAccess view;
    return view;
}

QString CardAccess::fileNamed(const QString& hostFolder, const QString& name) const
{
    return resolveOnHost(hostFolder, {name});
}

std::optional<FileIdentity> CardAccess::identity(const QString& hostPath) const
{
    return fileIdentity(hostPath);
}

void CardAccess::pieceWritten(const QString&, qint64, qint64) const {}
