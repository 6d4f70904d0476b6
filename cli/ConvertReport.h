#pragma once

#include "conversion/FileProgress.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <memory>

// What the command tells its user, in one of three forms: live lines redrawn on a
// terminal, one plain line per file elsewhere, or one JSON object per event.
// Failures are named on standard error in every form. Paths are printed as the bytes
// they are, except in JSON, which carries text.
class ConvertReport {
public:
    virtual ~ConvertReport() = default;
    virtual void started(const QByteArray& source, const QByteArray& output) = 0;
    virtual void progress(const FileProgress& progress) = 0;
    virtual void finished(const FileOutcome& outcome) = 0;
    // A message about the whole run, not one file (on standard error).
    virtual void warn(const QString& message) = 0;
};

enum class ReportForm { Terminal, Plain, Json };

// The form for the command's standard output: JSON when asked; live lines only on a
// terminal that can move its cursor (not TERM=dumb, nor an unset TERM).
ReportForm chooseReportForm(bool json, bool outputIsTerminal, const QByteArray& term);

std::unique_ptr<ConvertReport> makeConvertReport(ReportForm form, std::FILE* out, std::FILE* err);

// "mora-convert: FILE: message", the form of every failure on standard error.
QByteArray failureLine(const QByteArray& file, const QString& message);
// The plain line of a file that ended, as both the terminal and the plain form print it.
QByteArray outcomeLine(const FileOutcome& outcome);
// The live line of a file under way: its name and figures.
QString progressLine(const FileProgress& progress);
// "1:02:03" for seconds of working time.
QString clockText(double seconds);
// The text cut to at most columns columns of a terminal (wide characters take two,
// combining ones none); control characters, a newline among them, become "?".
QString cutToColumns(const QString& text, int columns);
