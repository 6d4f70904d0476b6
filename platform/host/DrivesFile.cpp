#include "platform/host/DrivesFile.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace {

std::optional<DriveKind> kindOfWord(const QString& word)
{
    static const QHash<QString, DriveKind> kinds = {
        {"removable", DriveKind::Removable}, {"fixed", DriveKind::Fixed},
        {"cdrom", DriveKind::CdRom},         {"network", DriveKind::Network},
        {"ram", DriveKind::RamDisk},         {"unknown", DriveKind::Unknown},
    };
    const auto found = kinds.constFind(word.toLower());
    if (found == kinds.constEnd())
        return std::nullopt;
    return *found;
}

QString absoluteRoot(QString folder, const QString& prefix)
{
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    else if (!QDir::isAbsolutePath(folder))
        folder = prefix + '/' + folder;
    return QDir::cleanPath(folder);
}

} // namespace

QList<DrivesFileEntry> parseDrivesFile(const QByteArray& content, const QString& prefix)
{
    static const QRegularExpression linePattern(QStringLiteral("^([A-Za-z]):?\\s*=\\s*(.+)$"));
    QList<DrivesFileEntry> entries;
    for (const QString& rawLine : QString::fromUtf8(content).split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        const QRegularExpressionMatch match = linePattern.match(line);
        if (!match.hasMatch())
            continue;

        DrivesFileEntry entry;
        entry.letter = match.captured(1).at(0).toUpper();
        QString folder = match.captured(2).trimmed();
        // The type is the last word; a folder may itself hold blanks.
        const qsizetype lastBlank = folder.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
        if (lastBlank > 0) {
            if (const auto kind = kindOfWord(folder.mid(lastBlank + 1))) {
                entry.kind = kind;
                folder = folder.left(lastBlank).trimmed();
            }
        }
        if (folder.isEmpty())
            continue;
        entry.hostRoot = absoluteRoot(folder, prefix);

        entries.removeIf([&](const DrivesFileEntry& earlier) { return earlier.letter == entry.letter; });
        entries.append(entry);
    }
    return entries;
}
