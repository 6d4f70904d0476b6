#include "MountedFileSystem.h"

#include "FfmpegRunner.h"
#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace moratest {
namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr qint64 kFillPiece = 1 << 20;

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A program of the system, also where only the superuser's PATH would find it.
QString systemProgram(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? name : found;
}

// The mount namespace a process is in ("mnt:[4026531841]"); empty when it cannot be read.
QString mountNamespace(const QString& process)
{
    char target[64] = {};
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/ns/mnt").arg(process));
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QString::fromLatin1(target, length) : QString();
}

QString ranText(const QString& program, const ProgramRun& run)
{
    return QStringLiteral("%1 failed (exit code %2): %3")
        .arg(program)
        .arg(run.exitCode)
        .arg(QString::fromLocal8Bit(run.err + run.out).trimmed());
}

bool isFuseMount(const QString& path)
{
    struct statfs status {};
    return ::statfs(QFile::encodeName(path).constData(), &status) == 0 && status.f_type == kFuseMagic;
}

} // namespace

QString MountedFileSystem::whyNotHere(FileSystemKind kind)
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting a file system needs the superuser; this test runs as uid %1").arg(::geteuid());
    // A mount made in the namespace of the program that started the test would outlive a
    // test that dies; unshare starts the test in a namespace of its own, in its own place.
    const QString own = mountNamespace(QStringLiteral("self"));
    const QString starter = mountNamespace(QString::number(::getppid()));
    if (own.isEmpty() || starter.isEmpty() || own == starter)
        return QStringLiteral("the test does not run in a mount namespace of its own (ctest runs it through unshare; "
                              "by hand: unshare --mount --propagation private <test program>)");
    if (kind != FileSystemKind::Tmpfs && !QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("/dev/fuse is missing, so the FAT image cannot be mounted through fusefat");
    return QString();
}

QString MountedFileSystem::fillerName()
{
    return QStringLiteral("filler");
}

QString MountedFileSystem::fatLabel()
{
    return QStringLiteral("MORACARD");
}

MountedFileSystem::MountedFileSystem(FileSystemKind kind, qint64 bytes) : m_kind(kind), m_bytes(bytes)
{
    if (!m_home.isValid()) {
        fail(QStringLiteral("no temporary folder for the mount: %1").arg(m_home.errorString()));
        return;
    }
    if (!QDir(m_home.path()).mkdir(QStringLiteral("mnt"))) {
        fail(QStringLiteral("cannot make the mount point in %1").arg(m_home.path()));
        return;
    }
    m_mounted = kind == FileSystemKind::Tmpfs ? mountTmpfs(bytes) : mountFat(bytes);
}

MountedFileSystem::~MountedFileSystem()
{
    if (m_mounted)
        unmount();
}

QString MountedFileSystem::path() const
{
    return m_home.filePath(QStringLiteral("mnt"));
}

QString MountedFileSystem::filePath(const QString& relative) const
{
    return path() + QLatin1Char('/') + relative;
}

bool MountedFileSystem::fail(const QString& what)
{
    m_error = what;
    return false;
}

bool MountedFileSystem::mountTmpfs(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
        return fail(QStringLiteral("cannot mount a tmpfs on %1: %2").arg(path(), errnoText()));
    return true;
}

bool MountedFileSystem::mountFat(qint64 bytes)
{
    const QString image = m_home.filePath(QStringLiteral("card.img"));
    const QString mkfs = systemProgram(QStringLiteral("mkfs.vfat"));
    QStringList arguments{QStringLiteral("-n"), fatLabel()};
    if (m_kind == FileSystemKind::Fat16)
        arguments << QStringLiteral("-F") << QStringLiteral("16") << QStringLiteral("-r") << QStringLiteral("512");
    arguments << QStringLiteral("-C") << image << QString::number((bytes + 1023) / 1024);
    const ProgramRun made = runProgram(mkfs, arguments);
    if (!made.ok)
        return fail(ranText(mkfs, made));
    // fusefat stays in the foreground as this process's child and dies with it: a server
    // left running would keep the test's mount namespace, and with it the mount, alive.
    // hard_remove: a removed file's name goes at once, as on a FAT card, rather than
    // lingering as a FUSE placeholder until its last close is processed.
    m_fusefat = std::make_unique<QProcess>();
    // Its talk goes to a file, where it can never fill a pipe that nobody reads.
    const QString log = m_home.filePath(QStringLiteral("fusefat.log"));
    m_fusefat->setProcessChannelMode(QProcess::MergedChannels);
    m_fusefat->setStandardOutputFile(log);
    m_fusefat->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    const QString fusefat = systemProgram(QStringLiteral("fusefat"));
    m_fusefat->start(fusefat, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("rw+,hard_remove"), image, path()});
    // The bound is for a slow machine; the mount is there in a moment.
    const QDeadlineTimer deadline(10000);
    while (!isFuseMount(path())) {
        if (m_fusefat->waitForFinished(10) || m_fusefat->state() == QProcess::NotRunning)
            return fail(QStringLiteral("%1 ended without mounting %2: %3")
                            .arg(fusefat, image, QString::fromLocal8Bit(contentOf(log)).trimmed()));
        if (deadline.hasExpired())
            return fail(QStringLiteral("%1 did not mount %2 within 10 s").arg(fusefat, image));
    }
    return true;
}

void MountedFileSystem::unmount()
{
    const QByteArray mountPoint = QFile::encodeName(path());
    const bool unmounted = m_kind != FileSystemKind::Tmpfs
                               && runProgram(systemProgram(QStringLiteral("fusermount")), {QStringLiteral("-u"), path()}).ok;
    // Something still open on it (a test that failed half-way): the mount goes from the
    // tree now and from the kernel once the last file closes.
    if (!unmounted && ::umount2(mountPoint.constData(), 0) != 0)
        ::umount2(mountPoint.constData(), MNT_DETACH);
    // fusefat ends by itself once its mount is gone.
    if (m_fusefat && !m_fusefat->waitForFinished(10000))
        m_fusefat->kill();
}

qint64 MountedFileSystem::bytesFree() const
{
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(path()).constData(), &status) != 0)
        return -1;
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

bool MountedFileSystem::fill(qint64 leave)
{
    if (!unfill())
        return false;
    const qint64 take = bytesFree() - leave;
    if (take < 0)
        return fail(QStringLiteral("cannot leave %1 bytes free: only %2 are").arg(leave).arg(bytesFree()));
    const QByteArray fillerPath = QFile::encodeName(filePath(fillerName()));
    const int fd = ::open(fillerPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(QStringLiteral("cannot make the filler: %1").arg(errnoText()));
    const QByteArray piece(kFillPiece, 'f');
    qint64 written = 0;
    // With nothing to leave, writing goes on until the file system refuses, whatever its
    // figures said.
    while (written < take || leave == 0) {
        const qint64 want = leave == 0 ? kFillPiece : qMin(kFillPiece, take - written);
        const ssize_t n = ::write(fd, piece.constData(), size_t(want));
        if (n <= 0)
            break;
        written += n;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced && leave > 0)
        return fail(QStringLiteral("cannot sync the filler: %1").arg(errnoText()));
    if (bytesFree() != leave)
        return fail(QStringLiteral("the filler took %1 bytes, but %2 bytes are free instead of %3")
                        .arg(written)
                        .arg(bytesFree())
                        .arg(leave));
    return true;
}

bool MountedFileSystem::unfill()
{
    const QString filler = filePath(fillerName());
    if (QFileInfo::exists(filler) && !QFile::remove(filler))
        return fail(QStringLiteral("cannot remove the filler %1").arg(filler));
    return true;
}

bool MountedFileSystem::remountReadOnly()
{
    if (m_kind != FileSystemKind::Tmpfs)
        return fail(QStringLiteral("only a tmpfs is remounted read-only here"));
    const QByteArray options = "size=" + QByteArray::number(m_bytes);
    if (::mount(nullptr, QFile::encodeName(path()).constData(), nullptr,
                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, options.constData())
        != 0)
        return fail(QStringLiteral("cannot remount %1 read-only: %2").arg(path(), errnoText()));
    return true;
}

QStringList MountedFileSystem::entries(const QString& relativeFolder) const
{
    QStringList names = everyEntryIn(relativeFolder.isEmpty() ? path() : filePath(relativeFolder));
    // fusefat lists the volume label as an empty file of the root.
    if (m_kind != FileSystemKind::Tmpfs && relativeFolder.isEmpty())
        names.removeAll(fatLabel());
    return names;
}

} // namespace moratest
