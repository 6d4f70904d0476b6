#pragma once

#include "conversion/OutputKind.h"
#include "moraengine/WorkingFile.h"
#include "platform/host/FileIdentity.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// One source file of a run as the naming sees it: host paths.
struct RunFile {
    QByteArray source;
    QByteArray outputFolder;
};

// The outputs of one run: the name each source file's output takes, and which outputs
// the run has written. The window and the command both name their outputs here.
//
// A name is reserved for its file when it is chosen, written or not, so no two files of a
// run share one in a folder (a file stopped before it wrote anything keeps its name to
// itself). No output replaces a source of the run or another output of the run; names are
// compared as files, by device and inode, so links and "." or ".." do not hide a clash,
// and reserved names per output folder, ignoring letter case. Only the plain name
// (clip.mpg's clip.wmv) may replace a file, an older output that is neither, and only that
// very file (its stamp when the name was chosen), never one that another run put there
// since; a numbered name (clip_2.wmv, clip_3.wmv, ..., and so clip.wmv's first name,
// clip_2.wmv) is taken only where no file has it, so a user's own clip_2.wmv stays.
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
    // How names meet the files of a folder: as the system spells them (the command), or
    // letter case aside, as the window's drive paths resolve them.
    enum class Names { AsSpelt, IgnoringCase };
    // Takes the identities of the run's sources when the run begins.
    RunOutputs(OutputKind kind, const QList<QByteArray>& sources, Names names = Names::AsSpelt);

    // Chooses the output name of the file at index, reserves it and returns the output's
    // path. Throws PlatformError when no name is free.
    QByteArray chooseName(int index, const RunFile& file);
    // What the output of the file at index may replace when it is complete: that very
    // file, or nothing.
    std::optional<moraengine::FileStamp> replacing(int index) const;
    // After the encoder has stopped: names an output it kept aside and learns where the
    // file's output is (written: empty when it wrote none). Returns what the window says
    // of a name that changed, empty when none did; nameFor(index) has the final name.
    // Throws PlatformError when the kept output cannot be named.
    QString afterFile(int index, const QByteArray& kept, const QByteArray& written);

    // The output name chosen for the file at index, without folder; empty when none was.
    QByteArray nameFor(int index) const { return m_names.value(index); }
    // The output's path; empty when no name was chosen.
    QByteArray outputPathFor(int index) const;
    // Whether this run wrote the output at that path. An output file of an earlier run
    // can stand under the name of a file that this run stopped before it wrote
    // anything; that file is not this run's output.
    bool written(const QByteArray& outputPath) const { return m_written.contains(outputPath); }
    // Whether the file at index wrote its output (known after afterFile).
    bool wroteOutput(int index) const { return m_written.contains(outputPathFor(index)); }
    bool isSource(const FileIdentity& file) const { return m_sources.contains(file); }

private:
    struct NameRule;

    // A folder's reservations are kept under its identity (its path when it has none).
    QByteArray folderKey(const QByteArray& folder) const;
    QString reservationKey(const QByteArray& folder, const QString& name) const;
    bool reserved(const QByteArray& folder, const QString& name) const;
    void reserve(int index, const QByteArray& folder, const QByteArray& name);
    // The first numbered name that no file has and the run has not reserved there.
    QByteArray freeNumberedName(const RunFile& file, const NameRule& rule, int fromNumber) const;

    // The path of a name in a folder: the entry that has it, letter case aside, for the window.
    QByteArray pathOf(const QByteArray& folder, const QByteArray& name) const;

    OutputKind m_kind;
    Names m_nameRule;
    QSet<FileIdentity> m_sources;
    QSet<FileIdentity> m_writtenFiles;
    QHash<int, RunFile> m_files;
    QHash<int, QByteArray> m_names;
    QSet<QString> m_reserved;             // folder key + "/" + name, case folded
    QHash<int, moraengine::FileStamp> m_replacing;
    QSet<QByteArray> m_written;
};
