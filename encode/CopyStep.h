#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class Form1;
class RunWait;

// The outputs that this run wrote. An output file of an earlier run can stand under the
// name of a file that this run stopped before it wrote anything; that file is not this
// run's output and is not copied.
class RunOutputs {
public:
    // Before the encoder starts on strOutputFile / after it has stopped.
    void beforeFile(const Form1& form);
    void afterFile(const Form1& form);
    bool written(const QString& outputFile) const { return m_written.contains(outputFile); }

private:
    QString hostOutput(const Form1& form) const;

    QHash<QString, QDateTime> m_before;   // output name -> its time stamp before the file (null: none)
    QSet<QString> m_written;
};

// The copy step after the run: every selected file's output goes to the root of the
// chosen card. The copies run on a thread of their own while the window's events go on
// through the run's wait; the run's controls stay locked meanwhile. An output that cannot
// be copied is not copied and the others still are; one message then lists each such
// file and why.
void copyOutputsToCard(Form1& form, RunWait& wait, const RunOutputs& outputs);
