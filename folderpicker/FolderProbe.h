#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class FolderSource;

// What one drive told the tree before the bound ran out.
struct DriveAnswer {
    QChar letter;
    bool finished = false;      // every question answered
    bool typeRead = false;
    int type = 1;               // kernel drive type code
    QString label;              // empty when none was read
    bool rootListed = false;    // the root answered: listed, or found unreadable
    QStringList folders;        // the root's sub-folders, real names
};

// Asks every drive of the source at once, each on a thread of its own: its type, then (not
// for removable drives) its label and its root's folders. Waits at most `bound` for all of
// them together, with the window's thread going on with its events meanwhile (see
// docs/architecture.md); a drive that has not finished by then is given as far as it got, and its
// thread is left to finish or hang on its own.
// `only` limits the questions to these letters (a drive that was not ready, asked again).
std::vector<DriveAnswer> probeDrives(const std::shared_ptr<const FolderSource>& source,
                                     std::chrono::milliseconds bound, const QList<QChar>& only = {});

// The sub-folders of each folder ("D:\Video\"), listed one after the other on another
// thread; waits at most `bound` for the whole list. An entry is empty where the folder could
// not be read, and nullopt where it had not answered in time.
std::vector<std::optional<QStringList>> listFolders(const std::shared_ptr<const FolderSource>& source,
                                                    const QStringList& folders, std::chrono::milliseconds bound);
