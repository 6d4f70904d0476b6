/*
 * Answers the folder tree's questions about drives and folders from a drive map, turning each
 * letter into a path first.
 */
#include "folderpicker/FolderSource.h"

#include "platform/host/DriveMap.h"
#include "platform/host/FileSystemObject.h"

namespace {

class HostFolderSource : public FolderSource {
public:
    explicit HostFolderSource(const DriveMap& drives) : m_drives(drives) {}

    QList<QChar> letters() const override
    {
        QList<QChar> found;
        for (const DriveEntry& entry : m_drives.drives())
            found.append(entry.letter);
        return found;
    }

    int driveType(QChar letter) const override
    {
        return GetDriveTypeA(m_drives, QString(letter) + QStringLiteral(":\\"));
    }

    QString volumeLabel(QChar letter) const override
    {
        return VolumeLabel(m_drives, QString(letter) + QLatin1Char(':'));
    }

    QStringList subFolderNames(const QString& folder) const override
    {
        // Made anew for each call, so drive threads running at once share no FileSystemObject.
        return FileSystemObject(m_drives).SubFolderNames(folder);
    }

private:
    // Held by value, not by reference: a detached thread still waiting on a drive may use it after
    // the caller's map is gone.
    const DriveMap m_drives;
};

} // namespace

std::shared_ptr<const FolderSource> hostFolderSource(const DriveMap& drives)
{
    return std::make_shared<HostFolderSource>(drives);
}
