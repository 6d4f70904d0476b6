/*
 * Makes a folder unwritable for the life of an object, so that a test can provoke a failed write.
 * Root is not held back by permission bits, so under root the constructor opens the path to the
 * folder and then moves file access to an ordinary user. The destructor takes root's access back
 * first, because that user may not change the mode of root's folder.
 */
#include "ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

constexpr uid_t ordinaryUser = 65534;   // nobody

constexpr QFile::Permissions lookInside = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther;

// Without this the failure would be a folder that cannot be found rather than a
// refused write.
void openForLooking(const QString& top, const QString& folder)
{
    const QString root = QDir::cleanPath(top);
    QDir dir(QDir::cleanPath(folder));
    while (dir.path().startsWith(root)) {
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | lookInside);
        if (dir.path() == root || !dir.cdUp())
            break;
    }
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& top, const QString& hostFolder) : m_folder(hostFolder)
{
    if (!QFile::setPermissions(m_folder, lookInside))
        qFatal("cannot make %s read-only", qPrintable(m_folder));
    if (geteuid() == 0) {
        openForLooking(top, hostFolder);
        // setfsuid reports no error, it returns the previous id, so the second call shows whether
        // the first took effect: 65534 back means it did.
        setfsuid(ordinaryUser);
        m_droppedRoot = setfsuid(ordinaryUser) == int(ordinaryUser);
        if (!m_droppedRoot)
            qFatal("cannot give up root's file access for this test");
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_droppedRoot)
        setfsuid(0);
    QFile::setPermissions(m_folder, lookInside | QFile::WriteOwner);
}
