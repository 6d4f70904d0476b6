#include "encode/RunOutputs.h"

#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "encode/OutputName.h"
#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"

namespace {

// Far more than any folder holds; a name is found long before.
constexpr int lastNumber = 100000;

} // namespace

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

void RunOutputs::chooseName(Form1& form, int index)
{
    const Deliverable& program = form.deliverable();
    const DriveMap& drives = *form.services().drives;
    const QString& source = form.Module1.strSourceFile;
    const bool intoSourceFolder = sameFolder(drives, form.File1->Path(), form.File2->Path());
    const FileSystemObject files(drives);
    for (int number = 1; number <= lastNumber; ++number) {
        const QString name =
            numberedOutputName(source, program.OutputExtension, program.AltOutputSuffix, intoSourceFolder, number);
        const auto file = files.IdentityOf(pathInFolder(form.File2->Path(), name));
        if (!file || (!m_sources.contains(*file) && !m_writtenFiles.contains(*file))) {
            form.Module1.strOutputFile = name;
            m_names.insert(index, name);
            return;
        }
    }
    throw PlatformError(QStringLiteral("No free output file name for %1").arg(source));
}

QString RunOutputs::outputPath(const Form1& form) const
{
    return pathInFolder(form.File2->Path(), form.Module1.strOutputFile);
}

void RunOutputs::beforeFile(const Form1& form)
{
    m_before.insert(form.Module1.strOutputFile,
                    FileSystemObject(*form.services().drives).DateLastModified(outputPath(form)));
    m_written.remove(form.Module1.strOutputFile);
}

void RunOutputs::afterFile(const Form1& form)
{
    const FileSystemObject files(*form.services().drives);
    const QDateTime modified = files.DateLastModified(outputPath(form));
    if (modified.isValid() && modified != m_before.value(form.Module1.strOutputFile)) {
        m_written.insert(form.Module1.strOutputFile);
        if (const auto file = files.IdentityOf(outputPath(form)))
            m_writtenFiles.insert(*file);
    }
}
