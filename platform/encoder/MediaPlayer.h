#pragma once

#include "platform/encoder/MediaLengthCache.h"

#include <QString>
#include <functional>
#include <memory>

class DriveMap;
class QObject;

// The hidden media player of the window, reduced to what the handlers use of it:
// a file name, the open call and the length of the file in seconds. Lengths once read
// are kept (see MediaLengthCache), so the run reuses what the size estimate read.
class MediaPlayer {
public:
    explicit MediaPlayer(const DriveMap& drives);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void setFileName(const QString& windowsPath);  // dispatch id 1026
    QString FileName() const { return m_fileName; }
    void Open();                                   // dispatch id 2003: reads the file's length
    double Duration() const;                       // dispatch id 1003: seconds; throws when not media

    // What a read in the background found: the seconds, or why there are none.
    struct Length {
        bool ok = false;
        double seconds = 0.0;
        QString error;
    };
    // The length of a file in seconds, read (or found in the lengths read before) on the
    // calling thread, which may be any: the player's own state is left alone. windowsPath
    // names the file in the error. Throws PlatformError when the file is not media.
    double DurationOf(const QString& hostPath, const QString& windowsPath) const;
    // True when the named file's length is known, so that Open answers at once.
    bool LengthKnown() const;
    // Reads the named file's length on another thread and gives it to `done` on the
    // thread that made the player, through its event loop; never calls done before
    // returning. A newer request replaces one that has not started yet (whose done is
    // then never called), so quick clicks through a list read only the last file.
    void OpenInBackground(std::function<void(const Length&)> done);

    // Stands in for the length probe (tests: a file that takes long to read).
    void setLengthReader(MediaLengthCache::Reader reader);

private:
    struct Background;

    const DriveMap& m_drives;
    QString m_fileName;
    double m_duration = 0.0;
    bool m_opened = false;
    QString m_error;  // why the open file has no length, in the user's terms
    MediaLengthCache::Reader m_reader;
    std::shared_ptr<MediaLengthCache> m_cache;
    std::shared_ptr<Background> m_background;
    std::unique_ptr<QObject> m_receiver;   // delivers background answers on the player's thread
};
