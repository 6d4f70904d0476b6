/*
 * Runs an external program to its end or to a time limit and folds each outcome into one
 * ProgramRun.
 */
#include "FfmpegRunner.h"

#include <QProcess>

namespace moratest {

ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(timeoutMs);
    // waitForFinished also returns false when the program never started, so the error tells that
    // case from a time-out, and only a started program is killed.
    const bool started = process.error() != QProcess::FailedToStart;
    if (!run.finished && started) {
        process.kill();
        process.waitForFinished();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (!started)
        run.err += QStringLiteral("\n%1 could not start: %2\n").arg(program, process.errorString()).toUtf8();
    else if (!run.finished)
        run.err += QStringLiteral("\n%1 was stopped after %2 ms\n").arg(program).arg(timeoutMs).toUtf8();
    else if (process.exitStatus() == QProcess::CrashExit)
        run.err += QStringLiteral("\n%1 crashed\n").arg(program).toUtf8();
    else
        run.exitCode = process.exitCode();
    // exitCode keeps its initial -1 after a failed start, a time-out or a crash, so none of these
    // can count as ok.
    run.ok = run.exitCode == 0;
    return run;
}

ProgramRun runFfmpeg(const QStringList& arguments)
{
    return runProgram(QStringLiteral("ffmpeg"),
                      QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                  QStringLiteral("-y")}
                          + arguments);
}

} // namespace moratest
