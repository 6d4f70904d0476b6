#pragma once

// The ffmpeg and ffprobe programs as the tests start them: a program path and an
// argument list, never a shell. The run says everything the program did, so each
// caller fails in its own way (a false, a failure text, an exception, a stop).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace moratest {

struct ProgramRun {
    bool finished = false;  // started and ended by itself within the time allowed
    bool ok = false;        // finished normally with exit code 0
    int exitCode = -1;      // when finished normally
    QByteArray out;         // its standard output
    // Its error stream; when it did not finish, followed by a line saying why (it could
    // not start, or it was stopped at the time limit).
    QByteArray err;
};

// Long enough for the slowest fixture the tests make (a minute of MPEG-2 on a busy
// machine); a program still running then is killed.
constexpr int kProgramTimeoutMs = 180000;

ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = kProgramTimeoutMs);

// The ffmpeg program, which never reads the terminal (-nostdin), prints only errors and
// replaces its output file (-y); the arguments follow those.
ProgramRun runFfmpeg(const QStringList& arguments);

} // namespace moratest
