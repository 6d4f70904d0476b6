// A video without sound for a profile with sound: the output carries the profile's sound
// stream, silent, for the picture's whole length, in step with it; a profile of sound
// alone still refuses such a file.
#include "EngineRun.h"
#include "OutputReaders.h"
#include "helpers/MediaCheck.h"
#include "helpers/FfmpegRunner.h"
#include "helpers/MediaFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace moratest;

Q_DECLARE_METATYPE(moratest::Fixture)

namespace {

const std::vector<int> kFullCycle{1, 2, 4, 5};

} // namespace

class EngineSilenceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;
    EngineHarness m_engine;

private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        for (Fixture f : {Fixture::SilentMpeg, Fixture::SilentVideo, Fixture::SilentWmv})
            mediaFixture(f);
    }

    void silentSourceGetsSilentSound_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("twoPass");
        QTest::addColumn<int>("markIn");   // -1: no trim
        QTest::addColumn<int>("markOut");
        QTest::newRow("MPEG, Low CBR") << Fixture::SilentMpeg << "Rizuru ROR Low CBR" << false << -1 << -1;
        QTest::newRow("AVI, Medium VBR") << Fixture::SilentVideo << "Rizuru ROR Medium VBR" << false << -1 << -1;
        QTest::newRow("WMV, High CBR") << Fixture::SilentWmv << "Rizuru ROR High CBR" << false << -1 << -1;
        QTest::newRow("AVI, built-in portable profile")
            << Fixture::SilentVideo << "Video for portable devices (320 x 240, 350 Kbps)" << false << -1 << -1;
        QTest::newRow("MPEG, Medium CBR, two-pass") << Fixture::SilentMpeg << "Rizuru ROR Medium CBR" << true << -1 << -1;
        QTest::newRow("WMV, High VBR, two-pass, trimmed")
            << Fixture::SilentWmv << "Rizuru ROR High VBR" << true << 500 << 2500;
        QTest::newRow("AVI, Low CBR, trimmed") << Fixture::SilentVideo << "Rizuru ROR Low CBR" << false << 1000 << 2800;
    }

    void silentSourceGetsSilentSound()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QString, profile);
        QFETCH(bool, twoPass);
        QFETCH(int, markIn);
        QFETCH(int, markOut);
        const QString out = m_out.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".wmv");
        RunOptions options;
        // Both analyses asked for: the sound's has no peak to find and is left out.
        options.videoPrePass = twoPass;
        options.audioPrePass = twoPass;
        if (markIn >= 0) {
            options.markIn = markIn;
            options.markOut = markOut;
        }
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, mediaFixture(fixture), out, m_engine.profile(profile), options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        QCOMPARE(run.final.bytesWritten, QFileInfo(out).size());

        QCOMPARE(decodeErrors(out), QString());
        const MediaFacts facts = probeMedia(out);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        const Asked wanted = asked(profile);
        QVERIFY(facts.video && facts.audio);
        QCOMPARE(facts.video->codec, QString("wmv2"));
        QCOMPARE(facts.video->frameRate, wanted.frameRate);
        QCOMPARE(facts.audio->codec, QString("wmav2"));
        QCOMPARE(facts.audio->sampleRate, wanted.sampleRate);
        QCOMPARE(facts.audio->channels, 2);
        QCOMPARE(run.final.referenceBitRate, wanted.audienceBitRate);
        QVERIFY2(peakDecibels(out) < -90, qPrintable(QString::number(peakDecibels(out))));

        // The picture's whole length, and the sound beside it from start to end: within a
        // block of sound (2048 samples at 32 kHz and up, 1024 at 22.05 kHz: at most 64 ms)
        // and a picture.
        const double seconds = markIn >= 0 ? (markOut - markIn) / 1000.0 : fixtureSeconds(fixture);
        QVERIFY2(qAbs(facts.videoSeconds() - seconds) <= 1.01 / wanted.frameRate,
                 qPrintable(QString("%1 s of picture for %2 s").arg(facts.videoSeconds()).arg(seconds)));
        const QMap<QString, StreamSpan> spans = streamSpans(out);
        QVERIFY(spans.contains("audio") && spans.contains("video"));
        const double step = 0.065 + 1.0 / wanted.frameRate;
        QVERIFY2(qAbs(spans["audio"].start - spans["video"].start) <= step && qAbs(spans["audio"].end - spans["video"].end) <= step,
                 qPrintable(QString("sound %1 to %2 s, picture %3 to %4 s")
                                .arg(spans["audio"].start)
                                .arg(spans["audio"].end)
                                .arg(spans["video"].start)
                                .arg(spans["video"].end)));

        // The profile's promise: at a constant rate the file is as large as the same span
        // of a clip with sound (silence is coded at the sound's full rate), within one data
        // packet of 3,200 bytes: the pictures differ, and two passes spend bits after them.
        if (profile.contains("CBR")) {
            RunOptions same = options;
            same.markIn = markIn >= 0 ? markIn : 0;
            same.markOut = markIn >= 0 ? markOut : qRound(seconds * 1000);
            const QString withSound = m_out.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + "-sound.wmv");
            const RunResult reference = encodeFile(*m_engine.makeEncoder(), mediaFixture(Fixture::Avi), withSound,
                                                   m_engine.profile(profile), same);
            QVERIFY2(reference.lastError.isEmpty(), qPrintable(reference.lastError));
            qInfo("%s: %lld bytes, with sound %lld", QTest::currentDataTag(), QFileInfo(out).size(),
                  QFileInfo(withSound).size());
            QVERIFY(qAbs(QFileInfo(out).size() - QFileInfo(withSound).size()) <= 3200);
        }

        const GstreamerReading gstreamer = readWithGstreamer(out, 2);
        QVERIFY2(gstreamer.error.isEmpty(), qPrintable(gstreamer.error));
        QCOMPARE(mediaInfoField(out, "General;%VideoCount% %AudioCount%"), QString("1 1"));
    }

    // A clip whose sound ends before its picture: the sound goes on, silent, to the
    // picture's end (or the trim end), as a sound that starts late is filled at its start.
    void soundThatEndsEarlyLastsToThePictureEnd_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<bool>("twoPass");
        QTest::addColumn<int>("markOut");   // -1: to the end
        QTest::newRow("MP4 with AAC") << "mp4" << false << -1;
        QTest::newRow("AVI with PCM, two-pass") << "avi" << true << -1;
        QTest::newRow("MP4, trimmed past the sound's end") << "mp4" << false << 5000;
    }
    void soundThatEndsEarlyLastsToThePictureEnd()
    {
        QFETCH(QString, container);
        QFETCH(bool, twoPass);
        QFETCH(int, markOut);
        // 6 s of picture, 3 s of sound.
        const QString source = m_out.filePath("short-sound." + container);
        if (!QFileInfo::exists(source)) {
            const QStringList codecs = container == "mp4" ? QStringList{"-c:v", "libx264", "-c:a", "aac"}
                                                          : QStringList{"-c:v", "mpeg4", "-c:a", "pcm_s16le"};
            const ProgramRun made = runFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=6", "-f",
                                                          "lavfi", "-i", "sine=f=440:d=3"}
                                              + codecs + QStringList{source});
            QVERIFY2(made.ok, made.err.constData());
        }
        const QString out = m_out.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".wmv");
        RunOptions options;
        options.audioPrePass = twoPass;
        if (markOut >= 0) {
            options.markIn = 0;
            options.markOut = markOut;
        }
        auto encoder = m_engine.makeEncoder();
        const RunResult run =
            encodeFile(*encoder, source, out, m_engine.profile("Rizuru ROR Low CBR"), options);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        const QMap<QString, StreamSpan> spans = streamSpans(out);
        QVERIFY(spans.contains("audio") && spans.contains("video"));
        const double seconds = markOut >= 0 ? markOut / 1000.0 : 6.0;
        QVERIFY2(qAbs(spans["video"].end - seconds) <= 0.1 && qAbs(spans["audio"].end - spans["video"].end) <= 0.11,
                 qPrintable(QString("sound to %1 s, picture to %2 s").arg(spans["audio"].end).arg(spans["video"].end)));
        QVERIFY(peakDecibels(out) > -40);   // the sound itself is still there
        QCOMPARE(decodeErrors(out), QString());
    }

    // Sound alone cannot be made from a file without sound.
    void soundProfileRefusesASilentVideo_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::newRow("AVI") << Fixture::SilentVideo;
        QTest::newRow("MPEG") << Fixture::SilentMpeg;
    }

    void soundProfileRefusesASilentVideo()
    {
        QFETCH(Fixture, fixture);
        const QString out = m_out.filePath("refused.wma");
        RunOptions options;
        options.videoSource = false;
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, mediaFixture(fixture), out, m_engine.profile("Rizoze VOZ Medium CBR"),
                                         options);
        QCOMPARE(run.thrown, "The input file " + mediaFixture(fixture)
                                 + " has no sound, but the profile \"Rizoze VOZ Medium CBR\" needs it.");
        QVERIFY(run.events.empty());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_GUILESS_MAIN(EngineSilenceTest)
#include "tst_engine_silence.moc"
