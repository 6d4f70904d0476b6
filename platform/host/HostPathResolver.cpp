#include "platform/host/HostPathResolver.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool entryExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Sorted, so that a folder holding both "Clip" and "CLIP" always answers the same way.
QString nameIgnoringCase(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString resolveOnHost(const QString& hostRoot, const QStringList& components)
{
    QString path = hostRoot;
    bool resolving = true;
    for (const QString& component : components) {
        if (resolving && !entryExists(joined(path, component))) {
            const QString match = nameIgnoringCase(path, component);
            if (!match.isEmpty()) {
                path = joined(path, match);
                continue;
            }
            resolving = false;
        }
        path = joined(path, component);
    }
    return path;
}
