#pragma once

#include "platform/host/FileIdentity.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class Form1;

// The outputs of one run: the name each selected file's output takes, and which outputs
// the run has written.
//
// A name is reserved for its file when it is chosen, written or not, so no two files of a
// run share one (a file stopped before it wrote anything keeps its name to itself). No
// output replaces a selected source of the run or another output of the run; names are
// compared as files, by device and inode, so letter case, links and "." or ".." do not hide
// a clash, and reserved names ignoring letter case. Only the plain name (clip.mpg's
// clip.wmv) may replace a file, an older output that is neither; a numbered name
// (clip_2.wmv, clip_3.wmv, ..., and so clip.wmv's first name, clip_2.wmv) is taken only
// where no file has it, so a user's own clip_2.wmv stays.
//
// The encoder puts the output in place when it ends: a plain name replaces an older
// output only when the file is complete; a name that was free when chosen is taken only
// if it is still free. An output that could not take its name is kept aside by the
// encoder and gets the next free numbered name here.
class RunOutputs {
public:
    // Takes the identities of the files selected in File1 when the run begins.
    explicit RunOutputs(const Form1& form);

    // Sets strOutputFile for strSourceFile, the entry of File1 at index, and reserves it.
    void chooseName(Form1& form, int index);
    // Before the encoder starts on strOutputFile: tells it whether the output may replace
    // the file of that name.
    void beforeFile(const Form1& form);
    // After the encoder has stopped: names an output it kept aside and learns what the
    // file wrote. Returns what Label7 says of a name that changed, empty when none did.
    QString afterFile(Form1& form, int index);

    // The output name chosen for the entry of File1 at index; empty when none was.
    QString nameFor(int index) const { return m_names.value(index); }
    // Whether this run wrote the output of that name. An output file of an earlier run
    // can stand under the name of a file that this run stopped before it wrote
    // anything; that file is not this run's output.
    bool written(const QString& outputFile) const { return m_written.contains(outputFile); }
    bool isSource(const FileIdentity& file) const { return m_sources.contains(file); }

private:
    struct NameRule;

    QString outputPath(const Form1& form) const;
    bool reserved(const QString& name) const { return m_reserved.contains(name.toCaseFolded()); }
    void reserve(int index, const QString& name);
    // The first numbered name that no file has and the run has not reserved.
    QString freeNumberedName(const Form1& form, const NameRule& rule, int fromNumber) const;

    QSet<FileIdentity> m_sources;
    QSet<FileIdentity> m_writtenFiles;
    QHash<int, QString> m_names;
    QSet<QString> m_reserved;             // every name chosen in the run, case folded
    bool m_replaces = false;              // the file in hand may replace an older output
    QHash<QString, QDateTime> m_before;   // output name -> its time stamp before the file (null: none)
    QSet<QString> m_written;
};
