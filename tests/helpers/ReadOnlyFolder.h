#pragma once

#include <QList>
#include <QString>

// Root reads and writes anywhere, so a test that needs a refused read or write cannot
// rely on permission bits alone when it runs as root (as it does in CI). These helpers
// give the calling thread the identity of an ordinary user for a while; a thread
// started meanwhile inherits it, one started before keeps root's.

// While it lives, the calling thread runs as the ordinary user "nobody" (real,
// effective and file-system ids, groups included) when the process runs as root, so
// both opening a file and asking whether it may be opened get an ordinary user's
// answer; otherwise nothing changes. Open the folders on the way with openForLooking
// first, so that a refusal is the one the test sets up rather than a folder that
// cannot be found.
//
// For a whole run in the window, the second constructor first opens the run's folders
// to that user (the prefix and the inputs to read, the output folder to write) and then
// changes only the file-system id, which the engine's threads started from this thread
// inherit; asOwner runs an action as root again, as the one who owns the folders.
class OrdinaryUserAccess {
public:
    OrdinaryUserAccess();
    OrdinaryUserAccess(const QString& prefixRoot, const QString& inputFolder, const QString& outputFolder);
    ~OrdinaryUserAccess();
    OrdinaryUserAccess(const OrdinaryUserAccess&) = delete;
    OrdinaryUserAccess& operator=(const OrdinaryUserAccess&) = delete;

    // True when root's file access was given up (the process runs as root).
    bool droppedRoot() const { return m_droppedRoot || m_droppedFileAccess; }

    template <typename Action>
    void asOwner(Action action)
    {
        takeRootBack();
        action();
        giveUpRootAgain();
    }

private:
    void takeRootBack();
    void giveUpRootAgain();

    bool m_droppedRoot = false;
    bool m_droppedFileAccess = false;
    unsigned m_gid = 0;
    QList<unsigned> m_groups;
};

// Lets every user look inside (read and search) the folders from `top` down to `folder`,
// both included, and read the files named; call before OrdinaryUserAccess takes effect.
void openForLooking(const QString& top, const QString& folder);
void openForReading(const QString& file);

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
