#include "TestPrefix.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace moratest {

namespace {

// A copy for a throw-away prefix: QFile::copy syncs every copy to the disk, which every
// window test would pay for each file of its prefix.
bool copyFile(const QString& from, const QString& to)
{
    std::error_code error;
    return std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                                      std::filesystem::copy_options::overwrite_existing, error);
}

// The built engine under its installed name. Every window test lays out a prefix, so the
// engine is linked rather than copied where the file system allows; nothing writes to it,
// and removing it from a prefix removes only that prefix's name.
bool placeEngine(const QString& target)
{
    const QByteArray from = QFile::encodeName(QStringLiteral(MORA_TEST_ENGINE_FILE));
    if (::link(from.constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return copyFile(QStringLiteral(MORA_TEST_ENGINE_FILE), target);
}

} // namespace

TestPrefix::TestPrefix()
{
    if (!m_dir.isValid())
        return;
    QDir root(m_dir.path());
    bool ok = root.mkpath(QStringLiteral("drive_c/Windows")) && root.mkpath(QStringLiteral("sys-block"))
        && root.mkpath(QStringLiteral("by-label")) && QDir().mkpath(profilesFolder()) && QDir().mkpath(programFolder());
    QFile mountTable(root.filePath(QStringLiteral("mountinfo")));
    ok = ok && mountTable.open(QIODevice::WriteOnly);
    mountTable.close();
    ok = ok && placeEngine(encoderFolder() + QStringLiteral("/WMEncEng.dll"));
    for (const QString& deliverable : {QStringLiteral("vidmora"), QStringLiteral("sonmora")}) {
        const QDir shipped(QStringLiteral(MORA_TEST_SOURCE_DIR "/deliverables/") + deliverable + QStringLiteral("/profiles"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.prx")}, QDir::Files))
            ok = ok && copyFile(shipped.filePath(name), programFolder() + QLatin1Char('/') + name);
    }
    DriveMap::Sources sources;
    sources.prefix = m_dir.path();
    sources.mountInfoPath = root.filePath(QStringLiteral("mountinfo"));
    sources.sysBlockPath = root.filePath(QStringLiteral("sys-block"));
    sources.diskByLabelPath = root.filePath(QStringLiteral("by-label"));
    m_drives = std::make_unique<DriveMap>(sources);
    m_valid = ok;
}

QString TestPrefix::driveC(const QString& relative) const
{
    const QString base = m_dir.path() + QStringLiteral("/drive_c");
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString TestPrefix::encoderFolder() const
{
    return driveC(QStringLiteral("Program Files/Windows Media Components/Encoder"));
}

QString TestPrefix::profilesFolder() const
{
    return encoderFolder() + QStringLiteral("/Profiles");
}

QString TestPrefix::programFolder() const
{
    return driveC(QStringLiteral("Program Files/Vidmora"));
}

void TestPrefix::installShippedProfiles() const
{
    const QDir program(programFolder());
    for (const QString& name : program.entryList({QStringLiteral("*.prx")}, QDir::Files)) {
        QFile::remove(profilesFolder() + QLatin1Char('/') + name);
        copyFile(program.filePath(name), profilesFolder() + QLatin1Char('/') + name);
    }
}

void TestPrefix::removeEngine() const
{
    QFile::remove(encoderFolder() + QStringLiteral("/WMEncEng.dll"));
}

} // namespace moratest
