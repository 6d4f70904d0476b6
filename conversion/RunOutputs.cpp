#include "conversion/RunOutputs.h"

#include "conversion/OutputName.h"
#include "platform/PlatformError.h"
#include "platform/encoder/EncoderBinding.h"
#include "platform/host/FileSystemObject.h"

namespace {

// Far more than any folder holds; a name is found long before.
constexpr int lastNumber = 100000;

} // namespace

// The names that a source's output may take. Whether the output goes into the source's
// folder is asked of the file system once, not for every number tried.
struct RunOutputs::NameRule {
    NameRule(const DriveMap& drives, const OutputKind& kind, const RunFile& file)
        : source(file.sourceName), kind(kind), intoSourceFolder(sameFolder(drives, file.sourceFolder, file.outputFolder))
    {
    }
    QString name(int number) const
    {
        return numberedOutputName(source, kind.extension, kind.altSuffix, intoSourceFolder, number);
    }
    // clip.mpg's first name, clip.wmv, is plain; clip.wmv's, clip_2.wmv, is numbered.
    bool firstNameIsPlain() const
    {
        return !outputNameIsNumbered(source, kind.extension, kind.altSuffix, intoSourceFolder);
    }

    QString source;
    OutputKind kind;
    bool intoSourceFolder;
};

RunOutputs::RunOutputs(const DriveMap& drives, OutputKind kind, const QStringList& sourcePaths)
    : m_drives(drives), m_kind(std::move(kind))
{
    const FileSystemObject files(drives);
    for (const QString& path : sourcePaths) {
        try {
            if (const auto file = files.IdentityOf(path))
                m_sources.insert(*file);
        } catch (const PlatformError&) {
            // A source that cannot be found fails at its turn, with its own message.
        }
    }
}

void RunOutputs::reserve(int index, const QString& name)
{
    m_names.insert(index, name);
    m_reserved.insert(name.toCaseFolded());
}

QString RunOutputs::outputPathFor(int index) const
{
    const QString name = m_names.value(index);
    if (name.isEmpty())
        return QString();
    return pathInFolder(m_files.value(index).outputFolder, name);
}

QString RunOutputs::freeNumberedName(const RunFile& file, const NameRule& rule, int fromNumber) const
{
    const FileSystemObject files(m_drives);
    for (int number = fromNumber; number <= lastNumber; ++number) {
        const QString name = rule.name(number);
        if (!reserved(name) && !files.NameTaken(pathInFolder(file.outputFolder, name)))
            return name;
    }
    throw PlatformError(QStringLiteral("No free output file name for %1").arg(file.sourceName));
}

QString RunOutputs::chooseName(int index, const RunFile& file)
{
    const FileSystemObject files(m_drives);
    const NameRule rule(m_drives, m_kind, file);
    const QString first = rule.name(1);
    const QString firstPath = pathInFolder(file.outputFolder, first);
    QString name;
    m_replacing.remove(index);
    if (!reserved(first)) {
        if (!files.NameTaken(firstPath)) {
            name = first;
        } else if (rule.firstNameIsPlain() && files.FileExists(firstPath)) {
            // An older output under the plain name is replaced, as a run repeated over the
            // same files expects; a source or this run's own output never is.
            const auto identity = files.IdentityOf(firstPath);
            const auto stamp = files.StampOf(firstPath);
            if (identity && stamp && !m_sources.contains(*identity) && !m_writtenFiles.contains(*identity)) {
                name = first;
                m_replacing.insert(index, *stamp);
            }
        }
    }
    if (name.isEmpty())
        name = freeNumberedName(file, rule, 1);
    m_files.insert(index, file);
    reserve(index, name);
    return name;
}

void RunOutputs::beforeFile(int index, wm::WMEncFile& encoderFile)
{
    // Only the very file that had the name when it was chosen: another run may have put
    // its own output there since.
    if (const auto older = m_replacing.constFind(index); older != m_replacing.constEnd())
        encoderFile.setReplacesOnly(*older);
    else
        encoderFile.setReplacesExisting(false);
    const QString path = outputPathFor(index);
    m_before.insert(path, FileSystemObject(m_drives).DateLastModified(path));
    m_written.remove(nameFor(index));
    m_wroteIndexes.remove(index);
}

QString RunOutputs::afterFile(int index, const wm::WMEncFile& encoderFile)
{
    const FileSystemObject files(m_drives);
    const RunFile file = m_files.value(index);
    QString note;
    const QString kept = encoderFile.KeptFileName();
    if (!kept.isEmpty()) {
        // The name the file had is not taken from whoever has it now; the output gets the
        // next name that no file has, checked again at the rename itself.
        const QString wanted = nameFor(index);
        const NameRule rule(m_drives, m_kind, file);
        QString name = freeNumberedName(file, rule, 2);
        while (!files.RenameUnlessTaken(kept, pathInFolder(file.outputFolder, name))) {
            m_reserved.insert(name.toCaseFolded());
            name = freeNumberedName(file, rule, 2);
        }
        reserve(index, name);
        note = QStringLiteral("File: %1 (%2 was not replaced)").arg(name, wanted);
    }
    const QString path = outputPathFor(index);
    const QDateTime modified = files.DateLastModified(path);
    if (modified.isValid() && modified != m_before.value(path)) {
        m_written.insert(nameFor(index));
        m_wroteIndexes.insert(index);
        if (const auto identity = files.IdentityOf(path))
            m_writtenFiles.insert(*identity);
    }
    return note;
}
