#pragma once

#include <QString>

// Makes a host folder unwritable for as long as it lives. Root writes anywhere, so when
// the tests run as root this thread's file access also runs as an ordinary user, and
// the folders from `top` down to the folder are opened for that user to look inside.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString& top, const QString& hostFolder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_folder;
    bool m_droppedRoot = false;
};
