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
// No output of a run replaces a selected source of the run or an output that the run
// has written already. Names are compared as files, by device and inode, so letter case,
// links and "." or ".." do not hide a clash. An output whose name is taken gets the first
// free numbered name (clip_2.wmv, clip_3.wmv, ...). A file of any other kind in the
// output folder, such as the output of an earlier run, is replaced.
class RunOutputs {
public:
    // Takes the identities of the files selected in File1 when the run begins.
    explicit RunOutputs(const Form1& form);

    // Sets strOutputFile for strSourceFile, the entry of File1 at index.
    void chooseName(Form1& form, int index);
    // Before the encoder starts on strOutputFile / after it has stopped.
    void beforeFile(const Form1& form);
    void afterFile(const Form1& form);

    // The output name chosen for the entry of File1 at index; empty when none was.
    QString nameFor(int index) const { return m_names.value(index); }
    // Whether this run wrote the output of that name. An output file of an earlier run
    // can stand under the name of a file that this run stopped before it wrote
    // anything; that file is not this run's output.
    bool written(const QString& outputFile) const { return m_written.contains(outputFile); }
    bool isSource(const FileIdentity& file) const { return m_sources.contains(file); }

private:
    QString outputPath(const Form1& form) const;

    QSet<FileIdentity> m_sources;
    QSet<FileIdentity> m_writtenFiles;
    QHash<int, QString> m_names;
    QHash<QString, QDateTime> m_before;   // output name -> its time stamp before the file (null: none)
    QSet<QString> m_written;
};
