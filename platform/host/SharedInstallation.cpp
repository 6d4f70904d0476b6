#include "platform/host/SharedInstallation.h"

#include "platform/PlatformError.h"
#include "platform/host/EncoderFolder.h"
#include "platform/host/FileAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sharedinstall {
namespace {

const QString kEncoderSubfolder = QStringLiteral("encoder");
const QString kBrowserSubfolder = QStringLiteral("browser");
const QString kEngineFile = QStringLiteral("WMEncEng.dll");
// The settings files are the user's: copied once, never linked, never replaced.
const QStringList kSettingsFiles = {QStringLiteral("profile.txt"), QStringLiteral("profile2.txt")};

QString driveC(const QString& prefix)
{
    return prefix + QStringLiteral("/drive_c");
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void cannotMake(const QString& path, const QString& reason)
{
    throw PlatformError(QStringLiteral("The program's prefix could not be set up: %1 cannot be made (%2).")
                            .arg(QDir::toNativeSeparators(path), reason));
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        cannotMake(path, QStringLiteral("no folder can be created there"));
}

// lstat's view: a link is not followed.
bool placeTaken(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A folder on the way that became a file counts as gone too.
bool danglingLink(const QString& path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    return ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)
        && ::stat(name.constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

QString temporaryBeside(const QString& path)
{
    return path + QStringLiteral(".mora-%1").arg(::getpid());
}

void placeLink(const QString& target, const QString& place)
{
    const QByteArray targetName = QFile::encodeName(target);
    if (!placeTaken(place)) {
        // Another program starting at the same moment may have made it first: that is as good.
        if (::symlink(targetName.constData(), QFile::encodeName(place).constData()) != 0 && errno != EEXIST)
            cannotMake(place, systemError());
        return;
    }
    if (!danglingLink(place))
        return;
    // A broken link is replaced in one rename, so the place never stands empty.
    const QString temporary = temporaryBeside(place);
    ::unlink(QFile::encodeName(temporary).constData());
    if (::symlink(targetName.constData(), QFile::encodeName(temporary).constData()) != 0)
        cannotMake(place, systemError());
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(place).constData()) != 0) {
        const QString reason = systemError();
        ::unlink(QFile::encodeName(temporary).constData());
        cannotMake(place, reason);
    }
}

void placeCopyOnce(const QString& source, const QString& place)
{
    if (placeTaken(place))
        return;
    QFile shipped(source);
    if (!shipped.open(QIODevice::ReadOnly))
        cannotMake(place, QStringLiteral("%1 cannot be copied").arg(QDir::toNativeSeparators(source)));
    const QByteArray content = shipped.readAll();
    if (shipped.error() != QFileDevice::NoError)
        cannotMake(place, QStringLiteral("%1 cannot be copied").arg(QDir::toNativeSeparators(source)));
    // The copy is written aside, synced, and then takes its name only where none is,
    // so a file that another program starting at the same moment has put there stays
    // (it is as good): no half-written and no overwritten file.
    try {
        FileAside copy(place, QDir::toNativeSeparators(place));
        copy.write(content);
        copy.takeTargetIfFree();
    } catch (const PlatformError& failure) {
        cannotMake(place, failure.description());
    }
}

// Every file of an installation folder, linked into a prefix folder.
void linkFiles(const QString& from, const QString& into, const QStringList& except = {})
{
    makeFolder(into);
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!except.contains(file.fileName()))
            placeLink(file.absoluteFilePath(), into + QLatin1Char('/') + file.fileName());
    }
}

// The spellings of the installation's folder that links made from it may hold: as given,
// and with every link on the way resolved (the programs pass it resolved).
QStringList spellingsOf(const QString& root)
{
    QStringList spellings{QDir::cleanPath(root)};
    const QString resolved = QFileInfo(root).canonicalFilePath();
    if (!resolved.isEmpty() && !spellings.contains(resolved))
        spellings.append(resolved);
    return spellings;
}

bool pointsInto(const QString& path, const QStringList& roots)
{
    for (const QString& root : roots) {
        if (path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// A link of an earlier layout to a file that the installation no longer has (a downgrade
// or an upgrade took it away) would offer the programs a file that is not there: it goes.
// Only links into the installation: a link that points anywhere else is the user's, and
// stays whatever it points to.
void removeLinksToWhatWentAway(const QString& folder, const QStringList& roots)
{
    // QDir::System lists the links that point to nothing.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString place = folder + QLatin1Char('/') + name;
        const QFileInfo link(place);
        if (!link.isSymLink())
            continue;
        // Where it points, a relative target counted from the link's folder.
        const QString absolute = link.symLinkTarget();
        if (!pointsInto(absolute, roots) || !danglingLink(place))
            continue;
        // Another program starting at the same moment may have removed it first.
        if (::unlink(QFile::encodeName(place).constData()) != 0 && errno != ENOENT)
            throw PlatformError(QStringLiteral("The program's prefix could not be set up: %1 cannot be removed (%2).")
                                    .arg(QDir::toNativeSeparators(place), systemError()));
    }
}

} // namespace

StartLayout layOutForStart(const QString& programFolder, const QString& prefix)
{
    StartLayout start;
    const auto root = rootOf(programFolder);
    if (!root)
        return start;
    start.fromSharedInstallation = true;
    try {
        layOutPrefix(*root, prefix);
    } catch (const PlatformError& e) {
        start.failure = e.description();
    }
    return start;
}

QString programFolder(const QString& prefix)
{
    return driveC(prefix) + QStringLiteral("/Program Files/Vidmora");
}

QString userPrefix()
{
    // An XDG base folder that is not absolute is invalid and must be ignored.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/mora"));
}

QString encoderFolder(const QString& prefix)
{
    return driveC(prefix) + QLatin1Char('/') + QString(kEncoderFolderBelowRoot).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::optional<QString> rootOf(const QString& programFolder)
{
    const QFileInfo folder(programFolder);
    if (!folder.isDir())
        return std::nullopt;
    QString root = folder.canonicalFilePath();
    // The profile editor and the launcher run from the installation's subfolders.
    if (folder.fileName() == kEncoderSubfolder || folder.fileName() == kBrowserSubfolder)
        root = QFileInfo(root).path();
    if (!QFileInfo(root + QLatin1Char('/') + kEncoderSubfolder + QLatin1Char('/') + kEngineFile).isFile())
        return std::nullopt;
    return root;
}

void layOutPrefix(const QString& root, const QString& prefix)
{
    makeFolder(driveC(prefix) + QStringLiteral("/Windows"));
    const QStringList roots = spellingsOf(root);

    const QString programs = programFolder(prefix);
    linkFiles(root, programs, kSettingsFiles);
    removeLinksToWhatWentAway(programs, roots);
    for (const QString& settings : kSettingsFiles) {
        const QString shipped = root + QLatin1Char('/') + settings;
        if (QFileInfo(shipped).isFile())
            placeCopyOnce(shipped, programs + QLatin1Char('/') + settings);
    }

    const QString encoder = encoderFolder(prefix);
    linkFiles(root + QLatin1Char('/') + kEncoderSubfolder, encoder);
    removeLinksToWhatWentAway(encoder, roots);
    makeFolder(encoder + QStringLiteral("/Profiles"));

    const QString browser = driveC(prefix) + QStringLiteral("/Program Files/Internet Explorer");
    linkFiles(root + QLatin1Char('/') + kBrowserSubfolder, browser);
    removeLinksToWhatWentAway(browser, roots);
}

} // namespace sharedinstall
