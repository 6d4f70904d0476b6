/*
 * Reads a file's length once and shares the answer between threads. The first asker for a key puts
 * in an unfinished slot and reads without the lock; later askers wait on that slot until it is
 * done.
 */
#include "platform/encoder/MediaLengthCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <exception>

MediaLengthCache::Key MediaLengthCache::keyOf(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    Key key;
    key.hostPath = hostPath;
    if (info.exists()) {
        key.size = info.size();
        key.modified = info.lastModified().toMSecsSinceEpoch();
    }
    return key;
}

bool MediaLengthCache::known(const Key& key) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_slots.find(key);
    return found != m_slots.end() && found->second->done && found->second->answer.ok;
}

MediaLengthCache::Answer MediaLengthCache::length(const Key& key, const Reader& reader)
{
    std::shared_ptr<Slot> slot;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const auto found = m_slots.find(key);
        if (found != m_slots.end()) {
            slot = found->second;
            m_changed.wait(guard, [&] { return slot->done; });
            return slot->answer;
        }
        slot = std::make_shared<Slot>();
        // Put in before the lock is released, so a second asker finds the slot and does not start
        // its own read.
        m_slots.emplace(key, slot);
    }
    Answer answer;
    try {
        answer.milliseconds = reader(key.hostPath.toStdString());
        answer.ok = true;
    } catch (const std::exception& e) {
        answer.error = e.what();
    } catch (...) {
        answer.error = "The length of " + key.hostPath.toStdString() + " cannot be read.";
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    slot->answer = answer;
    slot->done = true;
    // Dropped so that a later call tries again. Threads already waiting hold the slot themselves
    // and still get this error.
    if (!answer.ok)
        m_slots.erase(key);
    m_changed.notify_all();
    return answer;
}
