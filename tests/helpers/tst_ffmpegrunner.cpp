// The runner the tests start ffmpeg and ffprobe with: arguments reach the program as
// they are given, never through a shell; a failing, missing or hanging program comes
// back as a failed run that says why, and never as a success.
#include "helpers/FfmpegRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using moratest::ProgramRun;
using moratest::runFfmpeg;
using moratest::runProgram;

class FfmpegRunnerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void argumentsReachTheProgramAsGiven()
    {
        const QString marker = m_dir.filePath(QStringLiteral("made-by-a-shell"));
        const QStringList arguments{"two words", "$(touch " + marker + ")", "*", "'quoted'", "a;b", ""};
        const ProgramRun run = runProgram(QStringLiteral("printf"), QStringList{"[%s]"} + arguments);
        QVERIFY2(run.ok, run.err.constData());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out),
                 QStringLiteral("[two words][$(touch %1)][*]['quoted'][a;b][]").arg(marker));
        QVERIFY(!QFile::exists(marker));
    }

    void failingProgramGivesItsExitCodeAndMessages()
    {
        const QString missing = m_dir.filePath(QStringLiteral("no such input.avi"));
        const ProgramRun run = runFfmpeg({"-i", missing, "-f", "null", "-"});
        QVERIFY(run.finished);
        QVERIFY(!run.ok);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(missing.toUtf8()), run.err.constData());
    }

    // Without -y a second run onto the same output would stop to ask, and without
    // -nostdin it would wait for an answer.
    void ffmpegReplacesItsOutputWithoutAsking()
    {
        const QString output = m_dir.filePath(QStringLiteral("tone.wav"));
        qint64 firstSize = 0;
        for (const char* graph : {"sine=d=0.1", "sine=d=0.5"}) {
            const ProgramRun run = runFfmpeg({"-f", "lavfi", "-i", graph, output});
            QVERIFY2(run.ok, run.err.constData());
            if (!firstSize)
                firstSize = QFileInfo(output).size();
        }
        QVERIFY(firstSize > 44);
        QVERIFY(QFileInfo(output).size() > 4 * firstSize);
    }

    void missingProgramIsAFailureThatSaysSo()
    {
        const QString program = m_dir.filePath(QStringLiteral("no-such-program"));
        const ProgramRun run = runProgram(program, {"-version"});
        QVERIFY(!run.finished);
        QVERIFY(!run.ok);
        QVERIFY2(run.err.contains("could not start"), run.err.constData());
        QVERIFY(run.err.contains(program.toUtf8()));
    }

    void programPastTheTimeLimitIsStopped()
    {
        QElapsedTimer clock;
        clock.start();
        const ProgramRun run = runProgram(QStringLiteral("sleep"), {"30"}, 300);
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(!run.finished);
        QVERIFY(!run.ok);
        QVERIFY2(run.err.contains("stopped after 300 ms"), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(FfmpegRunnerTest)
#include "tst_ffmpegrunner.moc"
