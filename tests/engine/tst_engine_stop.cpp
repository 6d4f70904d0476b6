// Stop asks for the end of a file and returns at once, however long the file's last
// step takes: the caller is a window, whose thread must not wait for a slow card. The
// end comes as the Stopped event, with the file whole and under its name. The test
// links the engine's code whole, to slow that last step through the fault seam.
#include "EngineRun.h"
#include "FaultSeam.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace moratest;
namespace faults = moraengine::faults;

namespace {

const std::vector<int> kFullCycle{1, 2, 4, 5};
constexpr int kSlowFinishMs = 2000;

} // namespace

class EngineStopTest : public QObject {
    Q_OBJECT

    EngineHarness m_engine;

private slots:
    void cleanup() { faults::disarm(); }

    void stopReturnsBeforeASlowFinish()
    {
        QTemporaryDir out;
        const QString output = out.filePath("stopped.wmv");
        faults::armSlowFinish(kSlowFinishMs);
        auto encoder = m_engine.makeEncoder();

        QElapsedTimer clock;
        qint64 stopTook = -1;
        std::vector<moraengine::EncoderState> statesAfterStop;
        QString lastErrorWhileStopping = QStringLiteral("(not read)");
        RunOptions options;
        options.whileRunning = [&](moraengine::Encoder& e, const moraengine::Statistics& s) {
            if (stopTook < 0 && s.millisecondsWritten > 1000) {
                clock.start();
                e.stop();
                stopTook = clock.elapsed();
            } else if (stopTook >= 0) {
                statesAfterStop.push_back(e.state());
                if (e.state() == moraengine::EncoderState::Stopping)
                    lastErrorWhileStopping = QString::fromStdString(e.lastError());
            }
        };
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), output,
                                         m_engine.profile(QStringLiteral("Rizuru ROR Low CBR")), options);
        const qint64 stoppedAt = clock.isValid() ? clock.elapsed() : -1;

        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QVERIFY2(stopTook >= 0, "the file ended before it could be stopped");
        // A small part of the finishing step's time: Stop waited for none of it.
        QVERIFY2(stopTook < kSlowFinishMs / 10, qPrintable(QStringLiteral("Stop took %1 ms").arg(stopTook)));
        // The Stopped event came only after the slow finishing step.
        QVERIFY2(stoppedAt - stopTook >= kSlowFinishMs - 100,
                 qPrintable(QStringLiteral("Stopped %1 ms after Stop returned").arg(stoppedAt - stopTook)));
        QCOMPARE(run.events, kFullCycle);
        // Meanwhile the encoder said it was stopping, and had no failure to tell yet.
        QVERIFY(std::find(statesAfterStop.begin(), statesAfterStop.end(), moraengine::EncoderState::Stopping)
                != statesAfterStop.end());
        QCOMPARE(lastErrorWhileStopping, QString());

        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        QCOMPARE(QString::fromStdString(encoder->keptOutputFile()), QString());
        // Whole and under its name, with nothing beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("stopped.wmv")});
        QCOMPARE(decodeErrors(output), QString());
        const MediaFacts facts = probeMedia(output);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.video && facts.audio);
        QVERIFY2(facts.duration > 0.5 && facts.duration < 30, qPrintable(QString::number(facts.duration)));
        // Idle again: there is nothing more to stop.
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, encoder->stop());
    }

    // Whatever needs the job gone waits for it: a Reset right after a Stop returns with
    // the file whole and in place.
    void resetAfterStopWaitsForTheLastFile()
    {
        QTemporaryDir out;
        const QString first = out.filePath("first.wmv");
        faults::armSlowFinish(kSlowFinishMs);
        auto encoder = m_engine.makeEncoder();
        const auto profile = m_engine.profile(QStringLiteral("Rizuru ROR Low CBR"));
        bool stopped = false;
        RunOptions options;
        options.whileRunning = [&](moraengine::Encoder& e, const moraengine::Statistics& s) {
            if (stopped || s.millisecondsWritten <= 1000)
                return;
            stopped = true;
            e.stop();
            // Still stopping: the reset waits for the job, which leaves the file whole.
            e.reset();
            QVERIFY(QFile::exists(first));
        };
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), first, profile, options);
        QVERIFY(stopped);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        QCOMPARE(decodeErrors(first), QString());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("first.wmv")});
    }
};

QTEST_GUILESS_MAIN(EngineStopTest)
#include "tst_engine_stop.moc"
