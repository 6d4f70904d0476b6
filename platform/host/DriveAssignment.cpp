#include "platform/host/DriveAssignment.h"

#include "platform/host/MediaDetection.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace {

constexpr char16_t firstMediaLetter = u'D';
constexpr char16_t lastMediaLetter = u'Y';

QList<DriveEntry> mountedMedia(const QList<MountEntry>& mounts, const QString& sysBlockPath)
{
    QList<MountEntry> sorted = mounts;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });

    QList<DriveEntry> media;
    QSet<QString> fileSystemsSeen; // a file system mounted twice gets one letter
    for (const MountEntry& mount : sorted) {
        const QString mountPoint = QDir::cleanPath(mount.mountPoint);
        if (mountPoint == QLatin1String("/") || !QDir::isAbsolutePath(mountPoint))
            continue;
        const auto kind = mediumKind(mount, sysBlockPath);
        if (!kind)
            continue;
        const QString identity = mount.deviceId + ' ' + mount.root;
        if (fileSystemsSeen.contains(identity))
            continue;
        fileSystemsSeen.insert(identity);
        media.append(DriveEntry{QChar(), mountPoint, *kind, mount.source, mount.readOnly});
    }
    return media;
}

const MountEntry* mountAt(const QList<MountEntry>& mounts, const QString& folder)
{
    // The last mount on a folder is the one in sight.
    for (auto it = mounts.crbegin(); it != mounts.crend(); ++it) {
        if (QDir::cleanPath(it->mountPoint) == folder)
            return &*it;
    }
    return nullptr;
}

bool isMediaLetter(QChar letter)
{
    return letter >= QChar(firstMediaLetter) && letter <= QChar(lastMediaLetter);
}

} // namespace

QList<DriveEntry> assignDriveLetters(const QString& prefix, const QList<MountEntry>& mounts,
                                     const QList<DrivesFileEntry>& drivesFile,
                                     const QString& sysBlockPath, const QList<DriveEntry>& previous)
{
    QMap<QChar, DriveEntry> letters;
    letters.insert('C', DriveEntry{'C', QDir::cleanPath(prefix + "/drive_c"), DriveKind::Fixed, {}});
    letters.insert('Z', DriveEntry{'Z', QStringLiteral("/"), DriveKind::Fixed, {}});

    QList<DriveEntry> media = mountedMedia(mounts, sysBlockPath);

    for (const DrivesFileEntry& line : drivesFile) {
        DriveEntry entry{line.letter, line.hostRoot, line.kind.value_or(DriveKind::Fixed), {}};
        if (const MountEntry* mount = mountAt(mounts, line.hostRoot)) {
            entry.device = mount->source;
            entry.readOnly = mount->readOnly;
        }
        // Without a type word a mounted medium keeps the kind it was found to be.
        const auto medium = std::find_if(media.cbegin(), media.cend(),
                                         [&](const DriveEntry& m) { return m.hostRoot == line.hostRoot; });
        if (!line.kind && medium != media.cend())
            entry.kind = medium->kind;
        letters.insert(line.letter, entry);
    }
    const QSet<QString> rootsFromFile = [&] {
        QSet<QString> roots;
        for (const DrivesFileEntry& line : drivesFile)
            roots.insert(line.hostRoot);
        return roots;
    }();
    media.removeIf([&](const DriveEntry& m) { return rootsFromFile.contains(m.hostRoot); });

    QList<DriveEntry> waiting;
    for (DriveEntry& medium : media) {
        const auto before = std::find_if(previous.cbegin(), previous.cend(),
                                         [&](const DriveEntry& p) { return p.hostRoot == medium.hostRoot; });
        if (before != previous.cend() && isMediaLetter(before->letter) && !letters.contains(before->letter)) {
            medium.letter = before->letter;
            letters.insert(medium.letter, medium);
        } else {
            waiting.append(medium);
        }
    }
    char16_t next = firstMediaLetter;
    for (DriveEntry& medium : waiting) {
        while (next <= lastMediaLetter && letters.contains(QChar(next)))
            ++next;
        if (next > lastMediaLetter)
            break; // more media than letters: the rest stay reachable through Z:
        medium.letter = QChar(next);
        letters.insert(medium.letter, medium);
    }
    return letters.values();
}
