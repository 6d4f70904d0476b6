#include "conversion/RunOutputs.h"

#include "conversion/HostPath.h"
#include "conversion/OutputName.h"
#include "platform/PlatformError.h"

#include <cerrno>
#include <cstring>

namespace {

// Far more than any folder holds; a name is found long before.
constexpr int lastNumber = 100000;

bool sameFolder(const QByteArray& a, const QByteArray& b)
{
    const auto first = hostpath::identityOf(a);
    const auto second = hostpath::identityOf(b);
    if (first && second)
        return *first == *second;
    return a == b;
}

} // namespace

// The names that a source's output may take. Whether the output goes into the source's
// folder is asked of the file system once, not for every number tried.
struct RunOutputs::NameRule {
    NameRule(const OutputKind& kind, const RunFile& file)
        : source(hostpath::nameOf(file.source)), kind(kind),
          intoSourceFolder(sameFolder(hostpath::folderOf(file.source), file.outputFolder))
    {
    }
    QString name(int number) const
    {
        return numberedOutputName(source.text, kind.extension, kind.altSuffix, intoSourceFolder, number);
    }
    QByteArray bytes(const QString& name) const { return source.bytes(name); }
    // clip.mpg's first name, clip.wmv, is plain; clip.wmv's, clip_2.wmv, is numbered.
    bool firstNameIsPlain() const
    {
        return !outputNameIsNumbered(source.text, kind.extension, kind.altSuffix, intoSourceFolder);
    }

    hostpath::NameText source;
    OutputKind kind;
    bool intoSourceFolder;
};

RunOutputs::RunOutputs(OutputKind kind, const QList<QByteArray>& sources, Names names)
    : m_kind(std::move(kind)), m_nameRule(names)
{
    // A source that cannot be found fails at its turn, with its own message.
    for (const QByteArray& path : sources) {
        if (const auto file = hostpath::identityOf(path))
            m_sources.insert(*file);
    }
}

QByteArray RunOutputs::pathOf(const QByteArray& folder, const QByteArray& name) const
{
    if (m_nameRule == Names::IgnoringCase)
        return hostpath::inFolder(folder, hostpath::entryIgnoringCase(folder, name));
    return hostpath::inFolder(folder, name);
}

QByteArray RunOutputs::folderKey(const QByteArray& folder) const
{
    if (const auto identity = hostpath::identityOf(folder))
        return QByteArray::number(identity->device) + ':' + QByteArray::number(identity->inode);
    return folder;
}

QString RunOutputs::reservationKey(const QByteArray& folder, const QString& name) const
{
    return QString::fromLatin1(folderKey(folder)) + QLatin1Char('/') + name.toCaseFolded();
}

bool RunOutputs::reserved(const QByteArray& folder, const QString& name) const
{
    return m_reserved.contains(reservationKey(folder, name));
}

void RunOutputs::reserve(int index, const QByteArray& folder, const QByteArray& name)
{
    m_names.insert(index, name);
    m_reserved.insert(reservationKey(folder, hostpath::NameText(name).text));
}

QByteArray RunOutputs::outputPathFor(int index) const
{
    const QByteArray name = m_names.value(index);
    if (name.isEmpty())
        return QByteArray();
    return hostpath::inFolder(m_files.value(index).outputFolder, name);
}

QByteArray RunOutputs::freeNumberedName(const RunFile& file, const NameRule& rule, int fromNumber) const
{
    for (int number = fromNumber; number <= lastNumber; ++number) {
        const QString name = rule.name(number);
        if (!reserved(file.outputFolder, name)
            && !hostpath::nameTaken(pathOf(file.outputFolder, rule.bytes(name))))
            return rule.bytes(name);
    }
    throw PlatformError(QStringLiteral("No free output file name for ") + rule.source.text);
}

QByteArray RunOutputs::chooseName(int index, const RunFile& file)
{
    const NameRule rule(m_kind, file);
    const QString first = rule.name(1);
    const QByteArray firstPath = pathOf(file.outputFolder, rule.bytes(first));
    QByteArray name;
    m_replacing.remove(index);
    if (!reserved(file.outputFolder, first)) {
        if (!hostpath::nameTaken(firstPath)) {
            name = rule.bytes(first);
        } else if (rule.firstNameIsPlain() && hostpath::isFile(firstPath)) {
            // An older output under the plain name is replaced, as a run repeated over the
            // same files expects; a source or this run's own output never is.
            const auto identity = hostpath::identityOf(firstPath);
            const auto stamp = moraengine::stampOf(firstPath.toStdString());
            if (identity && stamp && !m_sources.contains(*identity) && !m_writtenFiles.contains(*identity)) {
                name = hostpath::nameOf(firstPath);
                m_replacing.insert(index, *stamp);
            }
        }
    }
    if (name.isEmpty())
        name = freeNumberedName(file, rule, 1);
    m_files.insert(index, file);
    m_written.remove(hostpath::inFolder(file.outputFolder, name));
    reserve(index, file.outputFolder, name);
    return hostpath::inFolder(file.outputFolder, name);
}

std::optional<moraengine::FileStamp> RunOutputs::replacing(int index) const
{
    if (const auto older = m_replacing.constFind(index); older != m_replacing.constEnd())
        return *older;
    return std::nullopt;
}

QString RunOutputs::afterFile(int index, const QByteArray& kept, const QByteArray& written)
{
    const RunFile file = m_files.value(index);
    QString note;
    QByteArray placed = written;
    if (!kept.isEmpty()) {
        // The name the file had is not taken from whoever has it now; the output gets the
        // next name that no file has, checked again at the rename itself.
        const QByteArray wanted = nameFor(index);
        const NameRule rule(m_kind, file);
        QByteArray name = freeNumberedName(file, rule, 2);
        while (!moraengine::renameUnlessTaken(kept.toStdString(),
                                              pathOf(file.outputFolder, name).toStdString())) {
            if (errno != EEXIST)
                throw PlatformError(QStringLiteral("The output ") + hostpath::shown(hostpath::inFolder(file.outputFolder, name))
                                    + QStringLiteral(" cannot be written: ") + QString::fromLocal8Bit(std::strerror(errno)));
            m_reserved.insert(reservationKey(file.outputFolder, hostpath::NameText(name).text));
            name = freeNumberedName(file, rule, 2);
        }
        reserve(index, file.outputFolder, name);
        placed = outputPathFor(index);
        note = QStringLiteral("File: ") + hostpath::shown(name) + QStringLiteral(" (") + hostpath::shown(wanted)
               + QStringLiteral(" was not replaced)");
    }
    if (!placed.isEmpty()) {
        m_written.insert(outputPathFor(index));
        if (const auto identity = hostpath::identityOf(outputPathFor(index)))
            m_writtenFiles.insert(*identity);
    }
    return note;
}
