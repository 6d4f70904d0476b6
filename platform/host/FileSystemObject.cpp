#include "platform/host/FileSystemObject.h"

#include "platform/PlatformError.h"
#include "platform/host/FileAside.h"
#include "platform/host/HostDrive.h"
#include "platform/host/HostPathResolver.h"
#include "platform/host/SafeFileWriting.h"
#include "platform/host/TextLines.h"
#include "platform/host/VolumeLabels.h"
#include "platform/host/WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace {

// The host path of a Windows path, or nothing when no drive maps it: the questions that
// answer "no" for a path that leads nowhere (exists? its size? its time?) ask through this.
std::optional<QString> mappedHostPath(const DriveMap& drives, const QString& path)
{
    try {
        return drives.toHostPath(path);
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

QString withTrailingBackslash(const QString& folder)
{
    return folder.endsWith('\\') || folder.endsWith('/') ? folder : folder + '\\';
}

QStringList folderEntries(const DriveMap& drives, const QString& folder, QDir::Filters kind)
{
    const QString host = drives.toHostPath(folder);
    const QFileInfo info(host);
    if (!info.isDir())
        throw PlatformError(QStringLiteral("Path not found: %1").arg(folder));
    if (!info.isReadable() || !info.isExecutable())
        throw PlatformError(QStringLiteral("Permission denied: %1").arg(folder));
    // Hidden entries stay out, as they do in the lists of the Windows shell.
    return QDir(host).entryList(kind | QDir::NoDotAndDotDot, QDir::Unsorted);
}

} // namespace

FileSystemObject::FileSystemObject(const DriveMap& drives)
    : m_drives(drives)
{
}

bool FileSystemObject::FileExists(const QString& path) const
{
    const auto host = mappedHostPath(m_drives, path);
    return host && QFileInfo(*host).isFile();
}

bool FileSystemObject::FolderExists(const QString& path) const
{
    const auto host = mappedHostPath(m_drives, path);
    return host && QFileInfo(*host).isDir();
}

std::unique_ptr<TextStream> FileSystemObject::OpenTextFile(const QString& path) const
{
    const QString host = m_drives.toHostPath(path);
    const QFileInfo info(host);
    if (!info.exists())
        throw PlatformError(QStringLiteral("%1: %2")
                                .arg(QFileInfo(info.absolutePath()).isDir() ? "File not found" : "Path not found", path));
    if (info.isDir())
        throw PlatformError(QStringLiteral("Permission denied: %1 is a folder").arg(path));
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Permission denied: %1").arg(path));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("Cannot read file: %1 (%2)").arg(path, file.errorString()));
    return std::make_unique<LinesTextStream>(splitTextLines(content), path);
}

QString FileSystemObject::GetDriveName(const QString& root) const
{
    if (const auto parsed = parseWindowsPath(root))
        return root.left(2);
    // A share's drive name is the server and share: "\\server\share\x" -> "\\server\share".
    if (root.startsWith(QLatin1String("\\\\"))) {
        const QStringList parts = root.mid(2).split('\\');
        if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
            return "\\\\" + parts[0] + '\\' + parts[1];
    }
    return {};
}

std::shared_ptr<Drive> FileSystemObject::GetDrive(const QString& driveName) const
{
    const auto letter = driveLetterOfRoot(driveName);
    const auto entry = letter ? m_drives.drive(*letter) : std::nullopt;
    if (!entry)
        throw PlatformError(QStringLiteral("Drive not found: %1").arg(driveName));
    return std::make_shared<HostDrive>(*entry, m_drives.sources().diskByLabelPath);
}

bool FileSystemObject::DriveExists(const QString& root) const
{
    const auto letter = driveLetterOfRoot(root);
    return letter && m_drives.drive(*letter).has_value();
}

void FileSystemObject::CopyFile(const QString& source, const QString& destinationFolder) const
{
    const QString hostSource = m_drives.toHostPath(source);
    const QFileInfo sourceInfo(hostSource);
    if (!sourceInfo.isFile())
        throw PlatformError(QStringLiteral("File not found: %1").arg(source));

    const QString hostFolder = m_drives.toHostPath(destinationFolder);
    if (!QFileInfo(hostFolder).isDir())
        throw PlatformError(QStringLiteral("Path not found: %1").arg(destinationFolder));

    // An existing file whose name differs only in case is the one replaced.
    const QString hostDestination = resolveOnHost(hostFolder, {sourceInfo.fileName()});
    const QString destination = withTrailingBackslash(destinationFolder) + sourceInfo.fileName();
    const QFileInfo destinationInfo(hostDestination);
    if (destinationInfo.exists() && destinationInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
        throw PlatformError(QStringLiteral("Permission denied: %1 cannot be copied onto itself").arg(source));

    copyWholeFile(hostSource, source, hostDestination, destination);
}

WholeFileCopy FileSystemObject::PrepareCopy(const QString& source, const QString& destination) const
{
    return WholeFileCopy(m_drives.toHostPath(source), source, m_drives.toHostPath(destination), destination);
}

void FileSystemObject::WriteFileAtomically(const QString& path, const QByteArray& content) const
{
    writeWholeFile(m_drives.toHostPath(path), content, path);
}

bool FileSystemObject::NameTaken(const QString& path) const
{
    const QFileInfo entry(m_drives.toHostPath(path));
    return entry.exists() || entry.isSymLink();
}

bool FileSystemObject::RenameUnlessTaken(const QString& from, const QString& to) const
{
    if (renameUnlessTaken(m_drives.toHostPath(from), m_drives.toHostPath(to)))
        return true;
    if (errno == EEXIST)
        return false;
    throw PlatformError(writeFailureText(errno, to));
}

std::optional<FileIdentity> FileSystemObject::IdentityOf(const QString& path) const
{
    return fileIdentity(m_drives.toHostPath(path));
}

std::optional<FileStamp> FileSystemObject::StampOf(const QString& path) const
{
    return fileStamp(m_drives.toHostPath(path));
}

QString FileSystemObject::EntryNamed(const QString& folder, const QString& name) const
{
    const QString host = resolveOnHost(m_drives.toHostPath(folder), {name});
    return withTrailingBackslash(folder) + host.section(QLatin1Char('/'), -1);
}

std::optional<bool> FileSystemObject::SameFolder(const QString& folderA, const QString& folderB) const
{
    auto canonical = [this](const QString& folder) {
        const auto host = mappedHostPath(m_drives, folder);
        return host ? QFileInfo(*host).canonicalFilePath() : QString();
    };
    const QString hostA = canonical(folderA);
    const QString hostB = canonical(folderB);
    if (hostA.isEmpty() || hostB.isEmpty())
        return std::nullopt;
    return hostA == hostB;
}

double FileSystemObject::FileSize(const QString& path) const
{
    const auto host = mappedHostPath(m_drives, path);
    return host ? double(QFileInfo(*host).size()) : 0.0;
}

bool FileSystemObject::IsReadOnlyVolume(const QString& path) const
{
    const auto host = mappedHostPath(m_drives, path);
    return host && QStorageInfo(*host).isReadOnly();
}

QDateTime FileSystemObject::DateLastModified(const QString& path) const
{
    const auto host = mappedHostPath(m_drives, path);
    if (!host)
        return QDateTime();
    const QFileInfo file(*host);
    return file.isFile() ? file.lastModified() : QDateTime();
}

QByteArray FileSystemObject::FolderStamp(const QString& folder) const
{
    const auto mapped = mappedHostPath(m_drives, folder);
    if (!mapped)
        return {};
    const QString host = *mapped;
    const QFileInfo info(host);
    if (!info.isDir())
        return {};
    QByteArray stamp = host.toUtf8() + '\n' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    for (const QFileInfo& file : QDir(host).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        stamp += file.fileName().toUtf8() + '\t' + QByteArray::number(file.size()) + '\t'
            + QByteArray::number(file.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    return stamp;
}

QStringList FileSystemObject::SubFolderNames(const QString& folder) const
{
    return folderEntries(m_drives, folder, QDir::Dirs);
}

QStringList FileSystemObject::FileNames(const QString& folder) const
{
    return folderEntries(m_drives, folder, QDir::Files);
}

int GetDriveTypeA(const DriveMap& drives, const QString& root)
{
    constexpr int noSuchRoot = 1;
    const auto letter = root.size() >= 2 ? driveLetterOfRoot(root) : std::nullopt;
    const auto entry = letter ? drives.drive(*letter) : std::nullopt;
    if (!entry)
        return noSuchRoot;
    // Drives of media that come and go exist without a medium; a folder drive whose folder
    // is gone has no root.
    switch (entry->kind) {
    case DriveKind::Removable: return 2;
    case DriveKind::Network: return 4;
    case DriveKind::CdRom: return 5;
    case DriveKind::Fixed: return QFileInfo(entry->hostRoot).isDir() ? 3 : noSuchRoot;
    case DriveKind::RamDisk: return QFileInfo(entry->hostRoot).isDir() ? 6 : noSuchRoot;
    case DriveKind::Unknown: break;
    }
    return QFileInfo(entry->hostRoot).isDir() ? 0 : noSuchRoot;
}

QString VolumeLabel(const DriveMap& drives, const QString& letterColon)
{
    const auto letter = driveLetterOfRoot(letterColon);
    const auto entry = letter ? drives.drive(*letter) : std::nullopt;
    if (!entry || !isDriveReady(*entry))
        return {};
    return drives.volumeLabel(*entry);
}
