#pragma once

#include "conversion/OutputKind.h"
#include "platform/host/FileIdentity.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class DriveMap;

namespace wm {
class WMEncFile;
}

// One source file of a run as the naming sees it: Windows paths throughout.
struct RunFile {
    QString sourceFolder;
    QString sourceName;     // file name without folder
    QString outputFolder;
};

// The outputs of one run: the name each source file's output takes, and which outputs
// the run has written. The window and the command both name their outputs here.
//
// A name is reserved for its file when it is chosen, written or not, so no two files of a
// run share one (a file stopped before it wrote anything keeps its name to itself). No
// output replaces a source of the run or another output of the run; names are compared
// as files, by device and inode, so letter case, links and "." or ".." do not hide a
// clash, and reserved names ignoring letter case. Only the plain name (clip.mpg's
// clip.wmv) may replace a file, an older output that is neither, and only that very file
// (its stamp when the name was chosen), never one that another run put there since; a numbered name
// (clip_2.wmv, clip_3.wmv, ..., and so clip.wmv's first name, clip_2.wmv) is taken only
// where no file has it, so a user's own clip_2.wmv stays.
//
// The encoder puts the output in place when it ends: a plain name replaces an older
// output only when the file is complete; a name that was free when chosen is taken only
// if it is still free. An output that could not take its name is kept aside by the
// encoder and gets the next free numbered name here.
//
// Files are told apart by an index of the caller's choosing (the window's list entry,
// the command's argument), so that several files may be under way at once.
class RunOutputs {
public:
    // Takes the identities of the run's sources (Windows paths) when the run begins.
    RunOutputs(const DriveMap& drives, OutputKind kind, const QStringList& sourcePaths);

    // Chooses the output name of the file at index, reserves it and returns it.
    QString chooseName(int index, const RunFile& file);
    // Before the encoder starts on that file: tells it whether the output may replace
    // the file of its name.
    void beforeFile(int index, wm::WMEncFile& encoderFile);
    // After the encoder has stopped: names an output it kept aside and learns what the
    // file wrote. Returns what the window says of a name that changed, empty when none
    // did; nameFor(index) has the final name.
    QString afterFile(int index, const wm::WMEncFile& encoderFile);

    // The output name chosen for the file at index; empty when none was.
    QString nameFor(int index) const { return m_names.value(index); }
    // The output's Windows path; empty when no name was chosen.
    QString outputPathFor(int index) const;
    // Whether this run wrote the output of that name. An output file of an earlier run
    // can stand under the name of a file that this run stopped before it wrote
    // anything; that file is not this run's output.
    bool written(const QString& outputFile) const { return m_written.contains(outputFile); }
    // Whether the file at index wrote its output (known after afterFile).
    bool wroteOutput(int index) const { return m_wroteIndexes.contains(index); }
    bool isSource(const FileIdentity& file) const { return m_sources.contains(file); }

private:
    struct NameRule;

    bool reserved(const QString& name) const { return m_reserved.contains(name.toCaseFolded()); }
    void reserve(int index, const QString& name);
    // The first numbered name that no file has and the run has not reserved.
    QString freeNumberedName(const RunFile& file, const NameRule& rule, int fromNumber) const;

    const DriveMap& m_drives;
    OutputKind m_kind;
    QSet<FileIdentity> m_sources;
    QSet<FileIdentity> m_writtenFiles;
    QHash<int, RunFile> m_files;
    QHash<int, QString> m_names;
    QSet<QString> m_reserved;             // every name chosen in the run, case folded
    QHash<int, FileStamp> m_replacing;    // files whose output may replace an older output: that file
    QHash<QString, QDateTime> m_before;   // output path -> its time stamp before the file (null: none)
    QSet<QString> m_written;
    QSet<int> m_wroteIndexes;
};
