#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

// Lengths of media files already read, so that a file read for the size estimate is not
// read again by the run (reading a DVD file may mean reading all of it). A length is kept
// under the file's host path, size and modification time: a file that changed is read
// afresh. A failed read is not kept. Safe to use from several threads; a second asker
// for a file being read waits for that read instead of starting another.
class MediaLengthCache {
public:
    // Reads a file's length in milliseconds; throws std::exception with the reason.
    using Reader = std::function<int64_t(const std::string& hostPath)>;

    struct Key {
        QString hostPath;
        qint64 size = -1;
        qint64 modified = 0;   // milliseconds since the epoch
        bool operator<(const Key& other) const
        {
            return std::tie(hostPath, size, modified) < std::tie(other.hostPath, other.size, other.modified);
        }
    };

    // The key of a file as it is now on the host (size -1 when it does not exist).
    static Key keyOf(const QString& hostPath);

    struct Answer {
        bool ok = false;
        int64_t milliseconds = 0;
        std::string error;   // why there is no length, naming the host path
    };

    // The length, read with reader on the calling thread unless known or being read.
    Answer length(const Key& key, const Reader& reader);
    // True when the length is known without reading.
    bool known(const Key& key) const;

private:
    struct Slot {
        bool done = false;
        Answer answer;
    };
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<Key, std::shared_ptr<Slot>> m_slots;
};
