#pragma once

// The Profiles folder as the editor sees it: every .prx file, readable or not, so that
// a broken file can at least be deleted. Reading and writing go through the engine's
// own profile format.

#include "moraengine/ProfileData.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace profileeditor {

// A failure the user is told about; what() is a sentence naming the file.
class EditorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

struct ProfileFileEntry {
    QString fileName;   // "Rizuru ROR Low CBR.prx"
    QString path;       // the host path
    std::optional<moraengine::ProfileData> profile;   // empty when the file cannot be read
    QString problem;    // why it cannot be read

    QString displayName() const;
};

class ProfileFolder {
public:
    explicit ProfileFolder(QString folder) : m_folder(std::move(folder)) {}

    const QString& path() const { return m_folder; }

    // In the order in which the engine lists them.
    QList<ProfileFileEntry> entries() const;

    // A path for a new profile file named after the profile, not used by any file yet.
    QString newFilePathFor(const QString& profileName) const;

    // Writes the whole file beside the target and renames it over the target, so a
    // failure leaves the old file as it was. Creates the folder when it is missing.
    void save(const QString& filePath, const moraengine::ProfileData& profile) const;
    void remove(const QString& filePath) const;

private:
    QString m_folder;
};

} // namespace profileeditor
