#include "MediaPlayer.h"

#include "moraengine/MediaLength.h"
#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"

void MediaPlayer::setFileName(const QString& windowsPath)
{
    m_fileName = windowsPath;
    m_opened = false;
    m_duration = 0.0;
    m_error.clear();
}

void MediaPlayer::Open()
{
    m_opened = true;
    m_duration = 0.0;
    m_error.clear();
    QString host;
    try {
        host = m_drives.toHostPath(m_fileName);
        const int64_t ms = moraengine::mediaLengthMilliseconds(host.toStdString());
        m_duration = ms / 1000.0;
    } catch (const PlatformError& e) {
        m_error = e.description();
    } catch (const std::exception& e) {
        // The probe names the host path; the user knows the file by its Windows path.
        m_error = QString::fromStdString(e.what()).replace(host, m_fileName);
    }
}

double MediaPlayer::Duration() const
{
    if (!m_opened)
        throw PlatformError(QStringLiteral("No media file is open."));
    if (!m_error.isEmpty())
        throw PlatformError(m_error);
    return m_duration;
}
