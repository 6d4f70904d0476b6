// The duration a two-pass encode reports. The window shows as time left the elapsed time
// over the duration reached, times the duration still to go; that is the real time left
// exactly when the duration reached is the whole span times the share of the encode's time
// already spent. So each case gives, worked by hand, the duration the engine must report
// at that moment, and how far from it the window's time left stays within its tolerance.

#include "engine/src/TwoPassProgress.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>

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
        QTest::addColumn<double>("elapsed");
        // The duration that makes the window's time left the real one: 600 000 ms times
        // elapsed over the whole time.
        QTest::addColumn<int>("truthMs");
        // 1 % (2 % where a pass costs more or less than usual) of the real time left, as a
        // duration: the share times the span times elapsed x (whole - elapsed) / whole².
        QTest::addColumn<int>("toleranceMs");

        // The final pass costs what it usually does: right all along. 200 s in all; at 40 s
        // 160 s are left, and 120 000 ms reached shows 40 / 120 x (600 - 120) = 160 s.
        QTest::newRow("usual cost, in the analysis") << 100.0 << 100.0 << 0.0 << 1.0 << 40.0 << 120000 << 960;
        QTest::newRow("usual cost, early in the final") << 100.0 << 100.0 << 0.0 << 1.0 << 120.0 << 360000 << 1440;
        QTest::newRow("usual cost, late in the final") << 100.0 << 100.0 << 0.0 << 1.0 << 180.0 << 540000 << 540;
        // A final pass far cheaper or dearer than usual is found out from its own pace (a
        // dearer one once the time spent has caught up with the duration already shown,
        // which never goes back).
        QTest::newRow("cheap final pass") << 100.0 << 50.0 << 1.0 << 1.0 << 120.0 << 480000 << 1920;
        QTest::newRow("dear final pass") << 50.0 << 150.0 << 1.0 << 1.0 << 140.0 << 420000 << 2520;
        QTest::newRow("dear final pass, late") << 50.0 << 150.0 << 1.0 << 1.0 << 190.0 << 570000 << 570;
        QTest::newRow("sound analysis") << 1.0 << 10.0 << 0.5 << 10.0 << 6.6 << 360000 << 2880;
    }

    void timeLeftComesToTheTruth()
    {
        QFETCH(double, analysisSeconds);
        QFETCH(double, finalSeconds);
        QFETCH(double, lagSeconds);
        QFETCH(double, cost);
        QFETCH(double, elapsed);
        QFETCH(int, truthMs);
        QFETCH(int, toleranceMs);
        const Encode encode{analysisSeconds, finalSeconds, lagSeconds};
        TwoPassProgress progress(kSpanMs, cost);
        const int64_t reported = reportedAt(progress, encode, elapsed);
        QVERIFY2(std::llabs(reported - truthMs) <= toleranceMs,
                 qPrintable(QString("reported %1 ms, the truth %2 ms").arg(reported).arg(truthMs)));
    }

    // Without two passes in the model the window would show, half way through the final
    // pass, the whole analysis pass again as still to come: 300 000 ms reached after 150 s
    // shows 150 / 300 x 300 = 150 s left. The truth is 50 s left, which 450 000 ms reached
    // shows (150 / 450 x 150); within a second of that is within 2 250 ms of it.
    void theAnalysisPassIsNotCountedTwice()
    {
        const Encode encode{100.0, 100.0, 0.0};
        TwoPassProgress progress(kSpanMs, 1.0);
        const int64_t reported = reportedAt(progress, encode, 150.0);
        QVERIFY2(std::llabs(reported - 450000) < 2250, qPrintable(QString::number(reported)));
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
