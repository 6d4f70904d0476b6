/*
 * Carries a file run's calls to the window's encoder and media player, translating names in both
 * directions through the drive map. For each file beforeSetUp() has to come first: probeLength()
 * and setUp() use the Windows paths it stores. The names the encoder reports afterwards are turned
 * back into encoded host paths.
 */
#include "encode/WindowFileEncoder.h"

#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"
#include "platform/host/DriveMap.h"

#include <QFile>

// The drive map and the player are held by reference, so both must outlive this object.
WindowFileEncoder::WindowFileEncoder(EncoderSet set, const DriveMap& drives, const MediaPlayer& player)
    : m_set(std::move(set)), m_drives(drives), m_player(player)
{
}

void WindowFileEncoder::beforeSetUp(const FileSettings& settings)
{
    m_inputWindows = m_drives.toWindowsPath(QFile::decodeName(settings.inputPath));
    m_outputWindows = m_drives.toWindowsPath(QFile::decodeName(settings.outputPath));
}

double WindowFileEncoder::probeLength(const QByteArray& source)
{
    // The stored Windows path must name the same file as source; using it keeps the drive map out
    // of the reading thread.
    return m_player.DurationOf(QFile::decodeName(source), m_inputWindows);
}

qint64 WindowFileEncoder::setUp(const FileSettings& settings)
{
    return setupEncoderForFile(m_set, WindowsPaths{m_inputWindows, m_outputWindows}, settings);
}

void WindowFileEncoder::setReplacesOnly(const std::optional<moraengine::FileStamp>& file)
{
    const auto encoderFile = m_set.encoder->File();
    if (file) {
        encoderFile->setReplacesOnly(FileStamp{quint64(file->device), quint64(file->inode), qint64(file->size),
                                               qint64(file->changed.tv_sec), qint64(file->changed.tv_nsec)});
    } else {
        // Without a stamp no existing file may be replaced.
        encoderFile->setReplacesExisting(false);
    }
}

void WindowFileEncoder::start()
{
    m_set.encoder->Start();
}

void WindowFileEncoder::requestStop()
{
    m_set.encoder->Stop();
}

moraengine::Statistics WindowFileEncoder::statistics() const
{
    const auto statistics = m_set.encoder->Statistics();
    const wm::ArchiveStatistics archive = statistics->archiveStatistics();
    moraengine::Statistics figures;
    // Read outside the try, so a failure to get the sizes reaches the caller.
    figures.bytesWritten = archive.ArchiveSizeRaw;
    figures.millisecondsWritten = archive.ArchiveDurationRaw;
    try {
        // If this throws, neither rate has been assigned and both keep their initial values.
        const wm::OutputStatistics output = statistics->outputStatistics();
        figures.currentBitRate = output.CurrentBitRate;
        figures.referenceBitRate = output.ReferenceBitRate;
    } catch (const PlatformError&) {
        // The bit rates are not known yet; the sizes are.
    }
    return figures;
}

QString WindowFileEncoder::lastError() const
{
    return m_set.encoder->LastError();
}

QByteArray WindowFileEncoder::keptOutput() const
{
    const QString kept = m_set.encoder->File()->KeptFileName();
    // An empty name stays empty instead of going through the drive map, so the caller can test for
    // it.
    return kept.isEmpty() ? QByteArray() : QFile::encodeName(m_drives.toHostPath(kept));
}

QByteArray WindowFileEncoder::writtenOutput() const
{
    const QString written = m_set.encoder->File()->WrittenFileName();
    return written.isEmpty() ? QByteArray() : QFile::encodeName(m_drives.toHostPath(written));
}
