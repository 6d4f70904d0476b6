/*
 * Simulates removable drives by keeping a list of cards and readers and mirroring it in the prefix
 * as a drive list, a mount table and label links. Inserting a card or adding an empty reader first
 * removes whatever holds that letter, then rewrites both files, so they match the list after every
 * change. Separately, a file system object can wrap the drives it returns to report chosen sizes.
 */
#include "FakeCards.h"

#include <QDir>
#include <QFile>
#include <filesystem>

QString FakeCards::insert(QChar letter, const QString& label, bool readOnly)
{
    remove(letter);
    ++m_devices;
    Card card;
    card.letter = letter.toUpper();
    card.folder = m_prefix.root() + QStringLiteral("/media/card%1").arg(m_devices);
    // With m_devices at 1 the card gets the folder card1 and the device /dev/sdb1. The counter is
    // not lowered on removal, so a later card gets a new folder and device.
    card.device = QStringLiteral("/dev/sd%1").arg(QChar('a' + m_devices)) + QLatin1Char('1');
    card.readOnly = readOnly;
    QDir().mkpath(card.folder);
    const std::string link = (m_prefix.root() + QStringLiteral("/by-label/") + label).toStdString();
    // Removing a card leaves its link behind, and create_symlink throws if the name exists.
    std::filesystem::remove(link);
    // Dropping the five characters of "/dev/" turns /dev/sdb1 into the relative target ../../sdb1.
    std::filesystem::create_symlink(("../../" + card.device.mid(5)).toStdString(), link);
    m_cards.append(card);
    write();
    return card.folder;
}

QString FakeCards::emptyReader(QChar letter)
{
    remove(letter);
    Card reader;
    reader.letter = letter.toUpper();
    // The reader gets no device, and its folder is not created.
    reader.folder = m_prefix.root() + QStringLiteral("/media/reader-") + reader.letter;
    m_cards.append(reader);
    write();
    return reader.folder;
}

void FakeCards::remove(QChar letter)
{
    m_cards.removeIf([&](const Card& card) { return card.letter == letter.toUpper(); });
    write();
}

void FakeCards::write() const
{
    QByteArray drives;
    QByteArray mounts = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n";
    int id = 40;
    for (const Card& card : m_cards) {
        drives += QStringLiteral("%1=%2 removable\n").arg(card.letter).arg(card.folder).toUtf8();
        // An empty reader is listed as a drive but has no mount.
        if (card.device.isEmpty())
            continue;
        const QString options = card.readOnly ? QStringLiteral("ro,relatime") : QStringLiteral("rw,relatime");
        // The first card gets id 40 under parent 21, the root mount above. The options fill both
        // %4 places.
        mounts += QStringLiteral("%1 21 8:%2 / %3 %4 shared:9 - vfat %5 %4\n")
                      .arg(id)
                      .arg(id)
                      .arg(card.folder, options, card.device)
                      .toUtf8();
        ++id;
    }
    QFile drivesFile(m_prefix.root() + QStringLiteral("/drives"));
    QFile mountTable(m_prefix.root() + QStringLiteral("/mountinfo"));
    if (!drivesFile.open(QIODevice::WriteOnly) || drivesFile.write(drives) != drives.size()
        || !mountTable.open(QIODevice::WriteOnly) || mountTable.write(mounts) != mounts.size())
        qFatal("cannot write the fake drives");
}

namespace {

// Forwards everything to the wrapped drive except the two sizes.
class SizedDrive : public Drive {
public:
    SizedDrive(std::shared_ptr<Drive> drive, double total, double free)
        : m_drive(std::move(drive)), m_total(total), m_free(free) {}
    QString DriveLetter() const override { return m_drive->DriveLetter(); }
    int DriveType() const override { return m_drive->DriveType(); }
    bool IsReady() const override { return m_drive->IsReady(); }
    QString VolumeName() const override { return m_drive->VolumeName(); }
    // A drive that is not ready fails as the real one does.
    double TotalSize() const override
    {
        m_drive->TotalSize();
        return m_total;
    }
    double FreeSpace() const override
    {
        m_drive->FreeSpace();
        return m_free;
    }

private:
    std::shared_ptr<Drive> m_drive;
    double m_total;
    double m_free;
};

} // namespace

std::shared_ptr<Drive> SizedDrivesFso::GetDrive(const QString& driveName) const
{
    std::shared_ptr<Drive> drive = FileSystemObject::GetDrive(driveName);
    // The name must not be empty, and the sizes are looked up by upper-case letter.
    const auto sizes = m_sizes.constFind(driveName.at(0).toUpper());
    if (sizes == m_sizes.constEnd())
        return drive;
    return std::make_shared<SizedDrive>(drive, sizes->first, sizes->second);
}
