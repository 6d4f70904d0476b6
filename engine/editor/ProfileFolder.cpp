/*
 * Lists, names, writes and deletes the .prx files of one folder. Nothing is cached: listing and
 * naming read the folder afresh on each call. A file whose format the engine rejects becomes an
 * entry with a problem text, while a failed save or delete is thrown as an EditorError.
 * newFilePathFor only picks a free name and does not reserve it; the file appears once save is
 * called with that path.
 */
#include "ProfileFolder.h"

#include "moraengine/ProfileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace profileeditor {
namespace {

// Characters that no Windows file name may hold; the encoder's folder is reached through
// Windows paths too.
QString fileNameStem(const QString& profileName)
{
    // "Low: 64/32." becomes "Low_ 64_32", and a name of dots alone ends up empty and falls back to
    // "Profile".
    QString stem;
    for (const QChar c : profileName.trimmed()) {
        const bool forbidden = c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c);
        stem.append(forbidden ? QLatin1Char('_') : c);
    }
    // Windows drops trailing dots and blanks from file names.
    while (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("Profile") : stem;
}

// Folders and hidden entries count as well, since they occupy their names too. A missing folder
// has no entries, so every name is free.
bool nameTaken(const QDir& folder, const QString& fileName)
{
    // Windows paths resolve without regard to case, so "a.prx" and "A.prx" are one file.
    const QStringList existing = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(existing.begin(), existing.end(),
                       [&](const QString& name) { return name.compare(fileName, Qt::CaseInsensitive) == 0; });
}

} // namespace

QString ProfileFileEntry::displayName() const
{
    return profile ? QString::fromStdString(profile->name) : fileName + QStringLiteral(" (cannot be read)");
}

QList<ProfileFileEntry> ProfileFolder::entries() const
{
    const QDir folder(m_folder);
    QList<ProfileFileEntry> result;
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (info.suffix().compare(QLatin1String("prx"), Qt::CaseInsensitive) != 0)
            continue;
        ProfileFileEntry entry;
        entry.fileName = info.fileName();
        entry.path = info.filePath();
        // Only a format error is turned into an entry; any other exception ends the listing.
        try {
            entry.profile = moraengine::readProfileFile(QFile::encodeName(entry.path).toStdString());
        } catch (const moraengine::ProfileFormatError& e) {
            entry.problem = QString::fromUtf8(e.what());
        }
        result.append(entry);
    }
    // Byte order of the names, as the engine orders its collection.
    std::sort(result.begin(), result.end(), [](const ProfileFileEntry& a, const ProfileFileEntry& b) {
        // Upper case sorts before lower case here, so "Z.prx" comes before "a.prx".
        return QFile::encodeName(a.fileName) < QFile::encodeName(b.fileName);
    });
    return result;
}

QString ProfileFolder::newFilePathFor(const QString& profileName) const
{
    const QDir folder(m_folder);
    const QString stem = fileNameStem(profileName);
    QString fileName = stem + QStringLiteral(".prx");
    // With "Low.prx" and "low (2).prx" present, "Low" gets "Low (3).prx". Both arguments are
    // filled in by one call, so a "%2" within the stem stays as it is.
    for (int n = 2; nameTaken(folder, fileName); ++n)
        fileName = QStringLiteral("%1 (%2).prx").arg(stem, QString::number(n));
    return folder.filePath(fileName);
}

void ProfileFolder::save(const QString& filePath, const moraengine::ProfileData& profile) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        throw EditorError(QStringLiteral("The Profiles folder %1 cannot be created.").arg(QDir::toNativeSeparators(m_folder)).toStdString());
    try {
        moraengine::saveProfileFile(QFile::encodeName(filePath).toStdString(), profile);
    } catch (const moraengine::ProfileFormatError& e) {
        // Rethrown as EditorError, so callers have one type to catch for both steps.
        throw EditorError(e.what());
    }
}

void ProfileFolder::remove(const QString& filePath) const
{
    QFile file(filePath);
    // A file that is already gone counts as a failure too.
    if (!file.remove())
        throw EditorError(QStringLiteral("The profile file %1 cannot be deleted: %2.")
                              .arg(QDir::toNativeSeparators(filePath), file.errorString())
                              .toStdString());
}

} // namespace profileeditor
