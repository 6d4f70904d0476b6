#pragma once

#include "conversion/ProgressTick.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

// A file's figures while it is converted, as one tick of the progress monitor reads them.
struct FileProgress {
    QString source;             // host paths, as the user knows the files
    ProgressTickTexts readOuts;
    qint64 bytes = 0;
    double mediaSeconds = 0.0;
    qint32 bitRate = 0;         // bits per second, measured; 0 when not known
};

// How a file ended.
struct FileOutcome {
    enum class Kind { Done, Stopped, Failed };
    Kind kind = Kind::Done;
    QString source;
    QString output;             // empty when no output was written
    qint64 bytes = 0;
    double seconds = 0.0;       // the output's playing length
    QString message;            // why it failed
    QString note;               // the output took another name than the one first chosen
};

// What the command tells its user, in one of three forms: live lines redrawn on a
// terminal, one plain line per file elsewhere, or one JSON object per event.
// Failures are named on standard error in every form.
class ConvertReport {
public:
    virtual ~ConvertReport() = default;
    virtual void started(const QString& source, const QString& output) = 0;
    virtual void progress(const FileProgress& progress) = 0;
    virtual void finished(const FileOutcome& outcome) = 0;
    // A message about the whole run, not one file (on standard error).
    virtual void warn(const QString& message) = 0;
};

enum class ReportForm { Terminal, Plain, Json };

std::unique_ptr<ConvertReport> makeConvertReport(ReportForm form, std::FILE* out, std::FILE* err);

// "mora-convert: FILE: message", the form of every failure on standard error.
QString failureLine(const QString& file, const QString& message);
// The plain line of a file that ended, as both the terminal and the plain form print it.
QString outcomeLine(const FileOutcome& outcome);
// The live line of a file under way: the window's read-outs after the file's name.
QString progressLine(const FileProgress& progress);
