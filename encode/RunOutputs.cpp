#include "encode/RunOutputs.h"

#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "encode/OutputName.h"
#include "platform/PlatformError.h"
#include "platform/encoder/EncoderBinding.h"
#include "platform/host/FileSystemObject.h"

namespace {

// Far more than any folder holds; a name is found long before.
constexpr int lastNumber = 100000;

} // namespace

// The names that strSourceFile's output may take. Whether the output goes into the
// source's folder is asked of the file system once, not for every number tried.
struct RunOutputs::NameRule {
    explicit NameRule(const Form1& form)
        : source(form.Module1.strSourceFile), extension(form.deliverable().OutputExtension),
          altSuffix(form.deliverable().AltOutputSuffix),
          intoSourceFolder(sameFolder(*form.services().drives, form.File1->Path(), form.File2->Path()))
    {
    }
    QString name(int number) const
    {
        return numberedOutputName(source, extension, altSuffix, intoSourceFolder, number);
    }
    // clip.mpg's first name, clip.wmv, is plain; clip.wmv's, clip_2.wmv, is numbered.
    bool firstNameIsPlain() const { return !outputNameIsNumbered(source, extension, altSuffix, intoSourceFolder); }

    QString source;
    QString extension;
    QString altSuffix;
    bool intoSourceFolder;
};

RunOutputs::RunOutputs(const Form1& form)
{
    const FileSystemObject files(*form.services().drives);
    for (int index = 0; index < form.File1->ListCount(); ++index) {
        if (!form.File1->Selected(index))
            continue;
        try {
            if (const auto file = files.IdentityOf(pathInFolder(form.File1->Path(), form.File1->List(index))))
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

QString RunOutputs::freeNumberedName(const Form1& form, const NameRule& rule, int fromNumber) const
{
    const FileSystemObject files(*form.services().drives);
    for (int number = fromNumber; number <= lastNumber; ++number) {
        const QString name = rule.name(number);
        if (!reserved(name) && !files.NameTaken(pathInFolder(form.File2->Path(), name)))
            return name;
    }
    throw PlatformError(QStringLiteral("No free output file name for %1").arg(form.Module1.strSourceFile));
}

void RunOutputs::chooseName(Form1& form, int index)
{
    const FileSystemObject files(*form.services().drives);
    const NameRule rule(form);
    const QString first = rule.name(1);
    const QString firstPath = pathInFolder(form.File2->Path(), first);
    QString name;
    m_replaces = false;
    if (!reserved(first)) {
        if (!files.NameTaken(firstPath)) {
            name = first;
        } else if (rule.firstNameIsPlain() && files.FileExists(firstPath)) {
            // An older output under the plain name is replaced, as a run repeated over the
            // same files expects; a source or this run's own output never is.
            const auto file = files.IdentityOf(firstPath);
            if (file && !m_sources.contains(*file) && !m_writtenFiles.contains(*file)) {
                name = first;
                m_replaces = true;
            }
        }
    }
    if (name.isEmpty())
        name = freeNumberedName(form, rule, 1);
    form.Module1.strOutputFile = name;
    reserve(index, name);
}

QString RunOutputs::outputPath(const Form1& form) const
{
    return pathInFolder(form.File2->Path(), form.Module1.strOutputFile);
}

void RunOutputs::beforeFile(const Form1& form)
{
    form.Encoder->File()->setReplacesExisting(m_replaces);
    m_before.insert(form.Module1.strOutputFile,
                    FileSystemObject(*form.services().drives).DateLastModified(outputPath(form)));
    m_written.remove(form.Module1.strOutputFile);
}

QString RunOutputs::afterFile(Form1& form, int index)
{
    const FileSystemObject files(*form.services().drives);
    QString note;
    const QString kept = form.Encoder->File()->KeptFileName();
    if (!kept.isEmpty()) {
        // The name the file had is not taken from whoever has it now; the output gets the
        // next name that no file has, checked again at the rename itself.
        const QString wanted = form.Module1.strOutputFile;
        const NameRule rule(form);
        QString name = freeNumberedName(form, rule, 2);
        while (!files.RenameUnlessTaken(kept, pathInFolder(form.File2->Path(), name))) {
            m_reserved.insert(name.toCaseFolded());
            name = freeNumberedName(form, rule, 2);
        }
        form.Module1.strOutputFile = name;
        reserve(index, name);
        note = QStringLiteral("File: %1 (%2 was not replaced)").arg(name, wanted);
    }
    const QDateTime modified = files.DateLastModified(outputPath(form));
    if (modified.isValid() && modified != m_before.value(form.Module1.strOutputFile)) {
        m_written.insert(form.Module1.strOutputFile);
        if (const auto file = files.IdentityOf(outputPath(form)))
            m_writtenFiles.insert(*file);
    }
    return note;
}
