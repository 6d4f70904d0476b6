// The duration a two-pass encode reports: the window's time left (elapsed time over the
// duration reached, times the duration still to go) must come to the truth.

#include "engine/src/TwoPassProgress.h"

#include <QtTest>

#include <cmath>

using moraengine::TwoPassProgress;

namespace {

constexpr int64_t kSpanMs = 600'000;

// An encode at an even pace: the analysis pass over analysisSeconds, then the final pass
// over finalSeconds, whose first output appears after lagSeconds (the pipeline filling).
struct Encode {
    double analysisSeconds;
    double finalSeconds;
    double lagSeconds;

    double whole() const { return analysisSeconds + finalSeconds; }
};

// Feeds the model as the engine does, tenth of a second by tenth of a second, up to
// the given moment, and returns the duration it reports there.
int64_t reportedAt(TwoPassProgress& progress, const Encode& e, double until)
{
    int64_t reported = 0;
    for (double t = 0.0; t <= until + 1e-9; t += 0.1) {
        if (t < e.analysisSeconds) {
            reported = progress.analysisReached(static_cast<int64_t>(kSpanMs * t / e.analysisSeconds));
        } else {
            const double intoFinal = t - e.analysisSeconds - e.lagSeconds;
            const double share = std::clamp(intoFinal / (e.finalSeconds - e.lagSeconds), 0.0, 1.0);
            reported = progress.finalReached(static_cast<int64_t>(kSpanMs * share), t);
        }
    }
    return reported;
}

double windowTimeLeft(double elapsed, int64_t reportedMs)
{
    const double encoded = reportedMs / 1000.0;
    return elapsed / encoded * (kSpanMs / 1000.0 - encoded);
}

} // namespace

class TwoPassProgressTest : public QObject {
    Q_OBJECT

private slots:
    void timeLeftComesToTheTruth_data()
    {
        QTest::addColumn<double>("analysisSeconds");
        QTest::addColumn<double>("finalSeconds");
        QTest::addColumn<double>("lagSeconds");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("atShareOfTime");
        QTest::addColumn<double>("tolerance");  // of the real time left

        // The final pass costs what it usually does: right all along.
        QTest::newRow("usual cost, in the analysis") << 100.0 << 100.0 << 0.0 << 1.0 << 0.2 << 0.01;
        QTest::newRow("usual cost, early in the final") << 100.0 << 100.0 << 0.0 << 1.0 << 0.6 << 0.01;
        QTest::newRow("usual cost, late in the final") << 100.0 << 100.0 << 0.0 << 1.0 << 0.9 << 0.01;
        // A final pass far cheaper or dearer than usual is found out from its own pace (a
        // dearer one once the time spent has caught up with the duration already shown,
        // which never goes back).
        QTest::newRow("cheap final pass") << 100.0 << 50.0 << 1.0 << 1.0 << 0.8 << 0.02;
        QTest::newRow("dear final pass") << 50.0 << 150.0 << 1.0 << 1.0 << 0.7 << 0.02;
        QTest::newRow("dear final pass, late") << 50.0 << 150.0 << 1.0 << 1.0 << 0.95 << 0.02;
        QTest::newRow("sound analysis") << 1.0 << 10.0 << 0.5 << 10.0 << 0.6 << 0.02;
    }

    void timeLeftComesToTheTruth()
    {
        QFETCH(double, analysisSeconds);
        QFETCH(double, finalSeconds);
        QFETCH(double, lagSeconds);
        QFETCH(double, cost);
        QFETCH(double, atShareOfTime);
        QFETCH(double, tolerance);
        const Encode encode{analysisSeconds, finalSeconds, lagSeconds};
        TwoPassProgress progress(kSpanMs, cost);
        const double elapsed = encode.whole() * atShareOfTime;
        const int64_t reported = reportedAt(progress, encode, elapsed);
        const double shown = windowTimeLeft(elapsed, reported);
        const double real = encode.whole() - elapsed;
        QVERIFY2(std::fabs(shown - real) <= tolerance * real,
                 qPrintable(QString("shown %1 s, real %2 s (reported %3 ms)").arg(shown).arg(real).arg(reported)));
    }

    // Without two passes in the model the window would show, half way through the final
    // pass, the whole analysis pass again as still to come.
    void theAnalysisPassIsNotCountedTwice()
    {
        const Encode encode{100.0, 100.0, 0.0};
        TwoPassProgress progress(kSpanMs, 1.0);
        const double elapsed = 150.0;
        const double shown = windowTimeLeft(elapsed, reportedAt(progress, encode, elapsed));
        QVERIFY2(std::fabs(shown - 50.0) < 1.0, qPrintable(QString::number(shown)));
    }

    void theDurationOnlyRisesAndEndsAtTheSpan()
    {
        TwoPassProgress progress(kSpanMs, 1.7);
        int64_t last = 0;
        for (int64_t ms = 0; ms <= kSpanMs; ms += 10'000) {
            const int64_t now = progress.analysisReached(ms);
            QVERIFY(now >= last);
            last = now;
        }
        QVERIFY(last < kSpanMs / 2);
        // A slow start of the final pass and an uneven pace never take the figure back.
        progress.finalBegins(100.0);
        const double times[] = {101.0, 160.0, 165.0, 300.0, 310.0};
        const int64_t written[] = {0, 1000, 200'000, 210'000, kSpanMs};
        for (int i = 0; i < 5; ++i) {
            const int64_t now = progress.finalReached(written[i], times[i]);
            QVERIFY2(now >= last, qPrintable(QString("%1 after %2").arg(now).arg(last)));
            QVERIFY(now <= kSpanMs);
            last = now;
        }
        QCOMPARE(last, kSpanMs);
        // A late analysis position changes nothing once the final pass runs.
        QCOMPARE(progress.analysisReached(0), kSpanMs);
    }
};

QTEST_GUILESS_MAIN(TwoPassProgressTest)
#include "tst_two_pass_progress.moc"
