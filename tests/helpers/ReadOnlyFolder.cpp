#include "ReadOnlyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QtGlobal>

#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr uid_t ordinaryUser = 65534;   // nobody
constexpr gid_t ordinaryGroup = 65534;  // nogroup

constexpr QFile::Permissions lookInside = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther;

constexpr QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

// The file-system user id is per thread; setfsuid answers with the previous id, so the
// second call tells whether the first one took.
bool giveUpRootFileAccess()
{
    if (geteuid() != 0)
        return false;
    setfsuid(ordinaryUser);
    if (setfsuid(ordinaryUser) != int(ordinaryUser))
        qFatal("cannot give up root's file access for this test");
    return true;
}

} // namespace

void openForLooking(const QString& top, const QString& folder)
{
    // Without this the failure would be a folder that cannot be found rather than a
    // refused read or write.
    const QString root = QDir::cleanPath(top);
    QDir dir(QDir::cleanPath(folder));
    while (dir.path().startsWith(root)) {
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | lookInside);
        if (dir.path() == root || !dir.cdUp())
            break;
    }
}

void openForReading(const QString& file)
{
    QFile::setPermissions(file, QFile::permissions(file) | readable);
}

// The ids are changed by the kernel's calls, not the C library's wrappers: those change
// every thread of the process, these the calling thread only. The saved user id stays
// root's, so the destructor may take root back.
OrdinaryUserAccess::OrdinaryUserAccess()
{
    if (geteuid() != 0)
        return;
    m_gid = getegid();
    QList<gid_t> groups(getgroups(0, nullptr));
    if (getgroups(int(groups.size()), groups.data()) < 0)
        qFatal("cannot read this test's groups");
    for (gid_t group : groups)
        m_groups.append(group);
    if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setresgid, ordinaryGroup, ordinaryGroup, m_gid) != 0
        || syscall(SYS_setresuid, ordinaryUser, ordinaryUser, 0) != 0)
        qFatal("cannot run this test's thread as an ordinary user");
    m_droppedRoot = true;
}

OrdinaryUserAccess::OrdinaryUserAccess(const QString& prefixRoot, const QString& inputFolder, const QString& outputFolder)
{
    if (geteuid() != 0)
        return;
    // The way down to each folder, up to the first one that others may already enter.
    for (const QString& folder : {prefixRoot, inputFolder, outputFolder}) {
        for (QDir dir(folder); dir.cdUp() && !dir.isRoot();) {
            if (QFile::permissions(dir.path()) & QFile::ExeOther)
                break;
            QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ExeGroup);
        }
    }
    QDirIterator it(prefixRoot, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const auto open = [](const QString& path) {
        const QFileInfo info(path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup
                                        | (info.isDir() ? QFile::ExeOther | QFile::ExeGroup : QFile::Permissions()));
    };
    open(prefixRoot);
    while (it.hasNext())
        open(it.next());
    for (const QString& folder : {inputFolder, outputFolder}) {
        open(folder);
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            open(folder + QLatin1Char('/') + name);
    }
    QFile::setPermissions(outputFolder, QFile::permissions(outputFolder) | QFile::WriteGroup | QFile::ExeGroup
                                            | QFile::WriteOther | QFile::ExeOther);
    setfsuid(ordinaryUser);
    m_droppedFileAccess = setfsuid(ordinaryUser) == int(ordinaryUser);
}

void OrdinaryUserAccess::takeRootBack()
{
    if (m_droppedFileAccess)
        setfsuid(0);
    else if (m_droppedRoot && syscall(SYS_setresuid, 0, 0, 0) != 0)
        qFatal("cannot give this test's thread back its own identity");
}

void OrdinaryUserAccess::giveUpRootAgain()
{
    if (m_droppedFileAccess)
        setfsuid(ordinaryUser);
    else if (m_droppedRoot && syscall(SYS_setresuid, ordinaryUser, ordinaryUser, 0) != 0)
        qFatal("cannot run this test's thread as an ordinary user");
}

OrdinaryUserAccess::~OrdinaryUserAccess()
{
    if (m_droppedFileAccess)
        setfsuid(0);
    if (!m_droppedRoot)
        return;
    QList<gid_t> groups;
    for (unsigned group : std::as_const(m_groups))
        groups.append(gid_t(group));
    if (syscall(SYS_setresuid, 0, 0, 0) != 0 || syscall(SYS_setresgid, m_gid, m_gid, m_gid) != 0
        || syscall(SYS_setgroups, groups.size(), groups.data()) != 0)
        qFatal("cannot give this test's thread back its own identity");
}

ReadOnlyFolder::ReadOnlyFolder(const QString& top, const QString& hostFolder) : m_folder(hostFolder)
{
    if (!QFile::setPermissions(m_folder, lookInside))
        qFatal("cannot make %s read-only", qPrintable(m_folder));
    if (geteuid() == 0)
        openForLooking(top, hostFolder);
    m_droppedRoot = giveUpRootFileAccess();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_droppedRoot)
        setfsuid(0);
    QFile::setPermissions(m_folder, lookInside | QFile::WriteOwner);
}
