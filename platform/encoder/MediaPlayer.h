#pragma once

#include <QString>

class DriveMap;

// The hidden media player of the window, reduced to what the handlers use of it:
// a file name, the open call and the length of the file in seconds.
class MediaPlayer {
public:
    explicit MediaPlayer(const DriveMap& drives) : m_drives(drives) {}

    void setFileName(const QString& windowsPath);  // dispatch id 1026
    QString FileName() const { return m_fileName; }
    void Open();                                   // dispatch id 2003: reads the file's length
    double Duration() const;                       // dispatch id 1003: seconds; throws when not media

private:
    const DriveMap& m_drives;
    QString m_fileName;
    double m_duration = 0.0;
    bool m_opened = false;
    QString m_error;  // why the open file has no length, in the user's terms
};
