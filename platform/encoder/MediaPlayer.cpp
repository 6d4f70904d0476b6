/*
 * Gives the length of a media file, either read at once by Open and DurationOf or read on a
 * background thread by OpenInBackground. All three go through the shared cache, so a length found
 * by one serves the others. Open keeps its result or error for Duration to report, while
 * OpenInBackground hands its result to a callback in the event loop and leaves that state alone.
 * setFileName comes first, as Open, LengthKnown and OpenInBackground work on the name it stores.
 */
#include "MediaPlayer.h"

#include "moraengine/MediaLength.h"
#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"

#include <QObject>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

// The background reader: one thread at a time works through the newest request. The
// player's receiver is reached only under the lock, and the player clears it under the
// lock before it goes, so an answer never reaches a player that is gone.
struct MediaPlayer::Background {
    struct Request {
        MediaLengthCache::Key key;
        MediaLengthCache::Reader reader;
        std::function<void(const MediaLengthCache::Answer&)> deliver;
    };
    std::mutex lock;
    // Holds one waiting request; a newer one replaces it, and the callback of the replaced one is
    // then not called.
    std::optional<Request> next;
    bool working = false;
    QObject* receiver = nullptr;
};

namespace {

int64_t probeLength(const std::string& hostPath)
{
    return moraengine::mediaLengthMilliseconds(hostPath);
}

MediaPlayer::Length lengthFrom(const MediaLengthCache::Answer& answer, const QString& hostPath, const QString& windowsPath)
{
    MediaPlayer::Length length;
    length.ok = answer.ok;
    // 90500 ms become 90.5 seconds. A failed answer carries 0, so the length is 0 as well.
    length.seconds = answer.milliseconds / 1000.0;
    // The probe names the host path; the user knows the file by its Windows path.
    if (!answer.ok)
        length.error = QString::fromStdString(answer.error).replace(hostPath, windowsPath);
    return length;
}

} // namespace

MediaPlayer::MediaPlayer(const DriveMap& drives)
    : m_drives(drives),
      m_reader(probeLength),
      m_cache(std::make_shared<MediaLengthCache>()),
      m_background(std::make_shared<Background>()),
      m_receiver(std::make_unique<QObject>())
{
    m_background->receiver = m_receiver.get();
}

MediaPlayer::~MediaPlayer()
{
    const std::lock_guard<std::mutex> guard(m_background->lock);
    m_background->receiver = nullptr;
    // A waiting request holds a shared pointer to this same Background; dropping it breaks the
    // cycle and spares the thread a read nobody awaits.
    m_background->next.reset();
}

void MediaPlayer::setLengthReader(MediaLengthCache::Reader reader)
{
    // Affects later requests; one already queued keeps its copy of the old reader, and lengths in
    // the cache are not read again.
    m_reader = std::move(reader);
}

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
    try {
        const QString host = m_drives.toHostPath(m_fileName);
        const Length length = lengthFrom(m_cache->length(MediaLengthCache::keyOf(host), m_reader), host, m_fileName);
        m_duration = length.seconds;
        m_error = length.error;
    } catch (const PlatformError& e) {
        // Open does not throw for a bad path or a failed read; the text is kept and Duration
        // throws it.
        m_error = e.description();
    }
}

double MediaPlayer::DurationOf(const QString& hostPath, const QString& windowsPath) const
{
    const Length length = lengthFrom(m_cache->length(MediaLengthCache::keyOf(hostPath), m_reader), hostPath, windowsPath);
    if (!length.error.isEmpty())
        throw PlatformError(length.error);
    return length.seconds;
}

bool MediaPlayer::LengthKnown() const
{
    try {
        return m_cache->known(MediaLengthCache::keyOf(m_drives.toHostPath(m_fileName)));
    } catch (const PlatformError&) {
        // A path the drive map refuses counts as not known.
        return false;
    }
}

void MediaPlayer::OpenInBackground(std::function<void(const Length&)> done)
{
    QString host;
    Length failed;
    try {
        host = m_drives.toHostPath(m_fileName);
    } catch (const PlatformError& e) {
        failed.error = e.description();
    }
    if (host.isEmpty()) {
        // Answered through the event loop all the same, as the caller expects.
        QMetaObject::invokeMethod(m_receiver.get(), [done, failed] { done(failed); }, Qt::QueuedConnection);
        return;
    }

    auto translate = [host, windowsPath = m_fileName](const MediaLengthCache::Answer& answer) {
        return lengthFrom(answer, host, windowsPath);
    };
    Background::Request request{MediaLengthCache::keyOf(host), m_reader,
                                [background = m_background, done, translate](const MediaLengthCache::Answer& answer) {
                                    // Runs on the reading thread with the lock held.
                                    if (background->receiver)
                                        QMetaObject::invokeMethod(
                                            background->receiver, [done, length = translate(answer)] { done(length); },
                                            Qt::QueuedConnection);
                                }};

    const std::lock_guard<std::mutex> guard(m_background->lock);
    m_background->next = std::move(request);
    // A running thread looks at next again after its current read, so it will pick this request
    // up.
    if (m_background->working)
        return;
    m_background->working = true;
    try {
        // The thread shares ownership of the background state and the cache, so it can finish its
        // read after the player is gone. Its first lock waits until this method has returned.
        std::thread([background = m_background, cache = m_cache] {
            for (;;) {
                Background::Request request;
                {
                    const std::lock_guard<std::mutex> guard(background->lock);
                    if (!background->next) {
                        // Cleared under the same lock that found next empty, so a request stored a
                        // moment later sees false and starts a new thread.
                        background->working = false;
                        return;
                    }
                    request = std::move(*background->next);
                    background->next.reset();
                }
                // Read without the lock, so the player can queue another request or be destroyed
                // meanwhile.
                const MediaLengthCache::Answer answer = cache->length(request.key, request.reader);
                const std::lock_guard<std::mutex> guard(background->lock);
                request.deliver(answer);
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread was started, so both fields go back; otherwise later requests would wait for a
        // reader that does not exist.
        m_background->working = false;
        m_background->next.reset();
        failed.error = QStringLiteral("The length of %1 cannot be read now.").arg(m_fileName);
        QMetaObject::invokeMethod(m_receiver.get(), [done, failed] { done(failed); }, Qt::QueuedConnection);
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
