/*
 * Drives the engine through whole encodes of small generated media and checks the outcome from two
 * sides: what the run reported (events, errors, statistics) and what independent probing and
 * decoding find in the file. A typical test takes a profile and a new encoder from the shared
 * harness, fills in RunOptions, calls encodeFile and then inspects the RunResult before it opens
 * the output. An error can arrive as a thrown exception with no events or as a last error after a
 * full cycle of events, and the tests tell the two apart. Outputs share one temporary folder, so
 * their names must differ between tests.
 */
#include "EngineRun.h"
#include "helpers/FfmpegRunner.h"
#include "moraengine/ProfileFormat.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"
#include "helpers/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace moratest;
using moraengine::ProfileData;

// Lets a Fixture travel in a QVariant, which the data columns and QFETCH need. It has to stand at
// global scope, before the first addColumn<Fixture>.
Q_DECLARE_METATYPE(moratest::Fixture)

namespace {

// The event codes expected of a run that got past its set-up, in this order, whether it finished,
// was stopped or met an error while encoding. The lists are compared whole, so a missing, repeated
// or extra event fails too.
const std::vector<int> kFullCycle{1, 2, 4, 5};

// Averages over an area so that coding noise in single pixels evens out. Both edges are inclusive,
// as QRect::right() and bottom() name the last column and row inside. The area must lie within the
// image; an empty one gives -1, which no real grey level can be.
double meanGrey(const QImage& image, QRect area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    return count ? sum / count : -1;
}

// Red must lead both other channels by more than 80, a margin wide enough for the colour shifts of
// a lossy codec: (200, 60, 60) passes, (200, 130, 60) does not, as 200 is less than 130 + 80.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > qGreen(pixel) + 80 && qRed(pixel) > qBlue(pixel) + 80;
}

// Tests for lack of colour, not for brightness, so black and white pass as well. A pixel cannot be
// both red and grey here: one asks for a lead above 80, the other for a difference below 30.
bool isGrey(QRgb pixel)
{
    return qAbs(qRed(pixel) - qGreen(pixel)) < 30 && qAbs(qRed(pixel) - qBlue(pixel)) < 30;
}

} // namespace

// The tests share the harness and the output folder but make their own encoders, so groups, marks
// or an error left in one encoder cannot reach the next test.
class EngineEncodeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;
    EngineHarness m_engine;

    QString output(const QString& name) const { return m_out.filePath(name); }

private slots:
    void initTestCase()
    {
        // When a check fails in initTestCase, Qt Test runs none of the test functions, so a
        // missing folder shows up once here and not as a failure of every encode.
        QVERIFY(m_out.isValid());
        // Made before any test limits file sizes or times its run.
        for (Fixture f : {Fixture::VcdDat, Fixture::DvdVob, Fixture::Avi, Fixture::Wmv, Fixture::Wav, Fixture::Mp3,
                          Fixture::BorderedVideo, Fixture::SilentVideo, Fixture::RampVideo, Fixture::TruncatedAvi,
                          Fixture::CorruptAvi, Fixture::NotMedia, Fixture::LongVob})
            mediaFixture(f);
    }

    void encodesEachInputKind_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QString>("profile");
        // Blocks of sound the 4 s hold: Windows Media Audio 2 codes 1024 samples a block at
        // 22.05 kHz (4 x 22050 / 1024 = 86.1) and 2048 from 32 kHz up (4 x 32000 / 2048
        // = 62.5, 4 x 44100 / 2048 = 86.1).
        QTest::addColumn<int>("soundBlocks");
        // Qt Test stores a plain string literal as a QString, so it fits the QString column
        // without a conversion.
        QTest::newRow("VCD .dat, Low CBR") << Fixture::VcdDat << "Rizuru ROR Low CBR" << 86;
        QTest::newRow("DVD .vob, High CBR") << Fixture::DvdVob << "Rizuru ROR High CBR" << 86;
        QTest::newRow("AVI, Medium VBR") << Fixture::Avi << "Rizuru ROR Medium VBR" << 62;
        QTest::newRow("WMV, Medium CBR") << Fixture::Wmv << "Rizuru ROR Medium CBR" << 62;
        QTest::newRow("WAV, sound Medium CBR") << Fixture::Wav << "Rizoze VOZ Medium CBR" << 86;
        QTest::newRow("MP3, sound High VBR") << Fixture::Mp3 << "Rizoze VOZ High VBR" << 86;
        QTest::newRow("sound of a DVD .vob, Low CBR") << Fixture::DvdVob << "Rizoze VOZ Low CBR" << 86;
        QTest::newRow("sound of a VCD .dat, built-in") << Fixture::VcdDat << "Audio FM radio quality (64 Kbps)" << 86;
    }

    void encodesEachInputKind()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QString, profile);
        QFETCH(int, soundBlocks);
        const ProfileData p = m_engine.profile(profile);
        // The row's name goes in before the spaces are replaced, so "AVI, Medium VBR" gives
        // kind-AVI,_Medium_VBR.wmv.
        const QString out = output(QString("kind-%1.wmv").arg(QTest::currentDataTag()).replace(' ', '_'));
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, mediaFixture(fixture), out, p);
        // Checked ahead of the events: a throwing run has none, and the comparison of events would
        // then fail without showing the message that explains it.
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        // The duration is reported in milliseconds. The 0.15 s allow for containers whose length
        // comes from time stamps and is not exact.
        QVERIFY(qAbs(run.sourceDuration / 1000.0 - fixtureSeconds(fixture)) < 0.15);

        QCOMPARE(decodeErrors(out), QString());
        const MediaFacts facts = probeMedia(out);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        // The size the probe gives, the size on disk and the last byte count in the statistics
        // must agree to the byte.
        QCOMPARE(facts.size, QFileInfo(out).size());
        QCOMPARE(run.final.bytesWritten, facts.size);
        // The expected figures are looked up by the profile's name, apart from the ProfileData
        // given to the encoder, so a profile that was loaded wrongly is noticed as well.
        const Asked wanted = asked(profile);
        QCOMPARE(run.final.referenceBitRate, wanted.audienceBitRate);
        QVERIFY(facts.audio);
        QCOMPARE(facts.audio->codec, QString("wmav2"));
        QCOMPARE(facts.audio->sampleRate, wanted.sampleRate);
        QCOMPARE(facts.audio->channels, wanted.channels);
        // Within about 0.2 s of sound.
        QVERIFY2(qAbs(facts.audio->frames - soundBlocks) <= 3,
                 qPrintable(QString("%1 blocks of sound, not %2").arg(facts.audio->frames).arg(soundBlocks)));
        // A frame rate of 0 marks a sound profile in the expected figures. As a failed QCOMPARE
        // leaves the test, the division by the frame rate below is reached only with a rate above
        // 0.
        QCOMPARE(p.hasVideo, wanted.frameRate > 0);
        if (p.hasVideo) {
            QVERIFY(facts.video);
            QCOMPARE(facts.video->codec, QString("wmv2"));
            QCOMPARE(facts.video->width, 320);
            QCOMPARE(facts.video->height, 240);
            QCOMPARE(facts.video->frameRate, wanted.frameRate);
            // One and a half pictures of slack, for a source whose frame rate differs from the
            // profile's: at 20 pictures a second that is 75 ms.
            QVERIFY2(qAbs(facts.videoSeconds() - fixtureSeconds(fixture)) <= 1.5 / wanted.frameRate,
                     qPrintable(QString::number(facts.videoSeconds())));
        } else {
            // A sound profile must drop the picture even when the source, such as the .vob or the
            // .dat, has one.
            QVERIFY(!facts.video);
        }
        // The engine's own count of media written is held against the source's length too, not
        // just what the probe finds.
        QVERIFY(qAbs(run.final.millisecondsWritten / 1000.0 - fixtureSeconds(fixture)) < 0.2);
    }

    void trimsToTheMarks_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("markIn");
        QTest::addColumn<int>("markOut");
        // Blocks of sound between the marks: 2 s at 32 kHz in 2048-sample blocks is 31.25,
        // 2 s at 22.05 kHz in 1024-sample blocks 43.1, 1.5 s at 44.1 kHz in 2048-sample
        // blocks 32.3, and 2.5 s at 22.05 kHz 53.8.
        QTest::addColumn<int>("soundBlocks");
        // Marks are in milliseconds. The rows cut on both sides, from the very start (mark in 0)
        // and up to the very end (4000 of a 4 s file), where an off-by-one at a boundary would
        // show.
        QTest::newRow("DVD .vob") << Fixture::DvdVob << "Rizuru ROR Medium CBR" << 1000 << 3000 << 31;
        QTest::newRow("VCD .dat, NTSC rate") << Fixture::VcdDat << "Rizuru ROR Low CBR" << 500 << 2500 << 43;
        QTest::newRow("WMV, from the start") << Fixture::Wmv << "Rizuru ROR High VBR" << 0 << 1500 << 32;
        QTest::newRow("WAV, to the end") << Fixture::Wav << "Rizoze VOZ Low CBR" << 1500 << 4000 << 54;
    }

    void trimsToTheMarks()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QString, profile);
        QFETCH(int, markIn);
        QFETCH(int, markOut);
        QFETCH(int, soundBlocks);
        const ProfileData p = m_engine.profile(profile);
        const QString out = output(QString("trim-%1.wmv").arg(QTest::currentDataTag()).replace(' ', '_'));
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        options.markIn = markIn;
        options.markOut = markOut;
        const RunResult run = encodeFile(*encoder, mediaFixture(fixture), out, p, options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QCOMPARE(decodeErrors(out), QString());
        const MediaFacts facts = probeMedia(out);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        // Milliseconds to seconds: marks 500 and 2500 ask for 2.0 s.
        const double wanted = (markOut - markIn) / 1000.0;
        if (p.hasVideo) {
            QVERIFY(facts.video);
            // One picture of slack, with one per cent on top so that a difference of exactly one
            // picture does not fail by floating-point rounding. At 25 pictures a second this is
            // 40.4 ms.
            QVERIFY2(qAbs(facts.videoSeconds() - wanted) <= 1.01 / asked(profile).frameRate,
                     qPrintable(QString("%1 s of picture for %2 s").arg(facts.videoSeconds()).arg(wanted)));
        }
        QVERIFY(facts.audio);
        // A cut seldom falls on a block boundary, and the codec works in whole blocks, so two
        // blocks either way are accepted.
        QVERIFY2(qAbs(facts.audio->frames - soundBlocks) <= 2,
                 qPrintable(QString("%1 blocks of sound, not %2").arg(facts.audio->frames).arg(soundBlocks)));
    }

    // The grey level of the ramp tells the time of a picture: 60 levels a second.
    void trimStartsAtTheExactPicture_data()
    {
        QTest::addColumn<int>("markIn");
        QTest::newRow("1.0 s") << 1000;
        QTest::newRow("2.2 s") << 2200;
    }

    void trimStartsAtTheExactPicture()
    {
        QFETCH(int, markIn);
        const QString out = output(QString("ramp-%1.wmv").arg(markIn));
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        options.markIn = markIn;
        // One second is enough, as the check looks at nothing but the first picture.
        options.markOut = markIn + 1000;
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::RampVideo), out,
                                         m_engine.profile("Rizuru ROR High CBR"), options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        const QImage first = pictureAt(out, 0);
        QVERIFY(!first.isNull());
        // Samples 120 x 80 pixels in the middle of the 320 x 240 picture, away from the edges.
        const double grey = meanGrey(first, QRect(100, 80, 120, 80));
        // The ramp's level (60 a second) is a video-range luma: RGB grey is (Y - 16) x 255 / 219.
        // A cut at the last key frame (0 s) would show black.
        const double expected = (60.0 * markIn / 1000.0 - 16) * 255.0 / 219.0;
        // Mark 1000 expects luma 60 and so grey 51.2; mark 2200 expects luma 132 and so grey
        // 135.1. The 8 levels of slack are about 6.9 of luma, or 0.11 s of the ramp: room for
        // coding error, but not for a start at a distant key frame.
        QVERIFY2(qAbs(grey - expected) < 8, qPrintable(QString("grey %1, expected %2").arg(grey).arg(expected)));
    }

    // The seek before the trim start lands among P and B pictures of one long group,
    // which cannot be decoded without its key frame; the next key frame is the file's last
    // picture, which the decoder gives up only when the file is read to its end, and which
    // lies past the trim start. The file must then be read again from its start, as when
    // the first picture comes earlier, not end without a picture.
    void trimWhoseSeekFindsOnlyTheLastPicture()
    {
        const QString source = output("late-key-frame.vob");
        // Each picture is a grey of 16 + its number, 25 a second, and picture 199 is the only
        // key frame after the first. The grain makes every picture large enough for a
        // packet of its own, which carries the picture's time.
        const ProgramRun made = runFfmpeg({"-f", "lavfi", "-i",
                                           "color=c=black:s=176x144:r=25:d=8,format=yuv420p,geq=lum='16+N':cb=128:cr=128,"
                                           "noise=alls=12:allf=t",
                                           "-c:v", "mpeg2video", "-q:v", "2", "-g", "1000", "-bf", "2", "-sc_threshold",
                                           "1000000000", "-force_key_frames", "7.96", "-f", "vob", source});
        QVERIFY2(made.ok, made.err.constData());
        // The profile is built by hand to match the source in size and frame rate. Pictures then
        // pass one for one, and a grey level in the output still names its source picture.
        ProfileData profile;
        profile.name = "Late key frame";
        profile.mode = moraengine::RateControl::VBR;
        profile.hasVideo = true;
        profile.video = {176, 144, 25.0, 1000000};
        profile.audienceBitRate = 1000000;
        const QString out = output("late-key-frame.wmv");
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        // The source has no sound track and the profile asks for none.
        options.audioSource = false;
        // With no mark out the run goes to the end of the file: 7 s to 8 s, pictures 175 to 199,
        // one second in all.
        options.markIn = 7000;
        const RunResult run = encodeFile(*encoder, source, out, profile, options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.lastError, QString());
        const MediaFacts facts = probeMedia(out);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.video);
        // One picture lasts 40 ms, so at most one may be missing or extra.
        QVERIFY2(qAbs(facts.videoSeconds() - 1.0) <= 0.041,
                 qPrintable(QString("%1 s of picture").arg(facts.videoSeconds())));
        // Picture 175 is shown at 7 s: luma 191, RGB grey (191 - 16) x 255 / 219.
        const QImage first = pictureAt(out, 0);
        QVERIFY(!first.isNull());
        const double grey = meanGrey(first, QRect(40, 30, 96, 84));
        // The slack of 4 grey levels is about 3.4 of luma, and so fewer than four pictures.
        // Starting at the last picture would give (215 - 16) x 255 / 219 = 231.7, and starting at
        // the first would give black; both fail.
        QVERIFY2(qAbs(grey - 203.8) < 4, qPrintable(QString("grey %1").arg(grey)));
    }

    void cropRemovesTheBorders_data()
    {
        QTest::addColumn<bool>("crop");
        QTest::newRow("no crop keeps them") << false;
        QTest::newRow("crop removes them") << true;
    }

    void cropRemovesTheBorders()
    {
        QFETCH(bool, crop);
        const QString out = output(QString("crop-%1.wmv").arg(crop));
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        options.crop = crop;
        // The margins are set in both rows and the crop switch alone differs, so the row without
        // crop also proves that margins have no effect while it is off.
        options.cropLeft = options.cropRight = 40;
        options.cropTop = options.cropBottom = 30;
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::BorderedVideo), out,
                                         m_engine.profile("Rizuru ROR High CBR"), options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        const QImage picture = pictureAt(out, 1.0);
        // Cropping must not shrink the output: what remains is scaled to the profile's size.
        QCOMPARE(picture.size(), QSize(320, 240));
        // The middle of each side, three pixels in from the outermost row or column (319 - 3 =
        // 316, 239 - 3 = 236): well inside a border that was kept, yet close enough to show a
        // strip left by a crop that is too small.
        const QList<QPoint> edges{{3, 120}, {316, 120}, {160, 3}, {160, 236}};
        for (const QPoint& edge : edges) {
            const QRgb pixel = picture.pixel(edge);
            QVERIFY2(crop ? isGrey(pixel) : isRed(pixel),
                     qPrintable(QString("pixel at %1,%2 is %3").arg(edge.x()).arg(edge.y()).arg(pixel, 8, 16)));
        }
        // The centre is grey in both rows, so a picture that is red all over cannot pass as one
        // with its borders kept.
        QVERIFY(isGrey(picture.pixel(160, 120)));
    }

    void twoPassVideoEncodes()
    {
        const ProfileData p = m_engine.profile("Rizuru ROR Medium VBR");
        const QString out = output("two-pass.wmv");
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        // With the pre-pass the source is read twice, once to analyse and once to encode, yet the
        // run must still report a single cycle of events.
        options.videoPrePass = true;
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::DvdVob), out, p, options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        QCOMPARE(decodeErrors(out), QString());
        const MediaFacts facts = probeMedia(out);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.video);
        QCOMPARE(facts.video->codec, QString("wmv2"));
        QVERIFY(qAbs(facts.videoSeconds() - 4.0) <= 1.5 / asked("Rizuru ROR Medium VBR").frameRate);
        // The analysis pass writes nothing, yet its work already counts in the duration,
        // so that the window's percentage and time left cover both passes. The figures
        // rise, and the duration ends as that of the media written.
        QVERIFY(!run.samples.empty());
        // The first sample must fall in the analysis pass, before any byte is written. The check
        // above keeps front() from being called on an empty list.
        QCOMPARE(run.samples.front().bytesWritten, 0);
        bool analysisCounted = false;
        for (size_t i = 1; i < run.samples.size(); ++i) {
            QVERIFY(run.samples[i].bytesWritten >= run.samples[i - 1].bytesWritten);
            // Before the end the duration counts the media the file will hold; at the end it
            // settles on the media written, a few milliseconds less.
            const int64_t before = run.samples[i - 1].millisecondsWritten;
            const int64_t now = run.samples[i].millisecondsWritten;
            // A step back is accepted in one case: the new value is the final one and lies less
            // than 100 ms lower. From 4040 to a final 4000 ms passes; the same step in the middle
            // of the run fails.
            QVERIFY2(now >= before || (now == run.final.millisecondsWritten && before - now < 100),
                     qPrintable(QString("%1 ms after %2 ms").arg(now).arg(before)));
            if (run.samples[i].bytesWritten == 0 && run.samples[i].millisecondsWritten > 0)
                analysisCounted = true;
        }
        // Needs at least one sample, after the first, with time counted but no bytes written.
        // Without it the duration would have stood at zero through the whole analysis.
        QVERIFY(analysisCounted);
        QVERIFY2(qAbs(run.final.millisecondsWritten - facts.videoSeconds() * 1000) < 100,
                 qPrintable(QString("%1 ms, pictures %2 s").arg(run.final.millisecondsWritten).arg(facts.videoSeconds())));
    }

    // The analysis pass of the sound finds its peak; the encoding raises it to -1 dBFS
    // and never above full scale.
    void soundAnalysisSetsTheGain_data()
    {
        QTest::addColumn<bool>("analysis");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // The two ranges do not overlap, so a pre-pass that is ignored fails the second row and a
        // gain applied without one fails the first. They are wide because lossy coding moves the
        // peak a little either way.
        QTest::newRow("without analysis") << false << -10.5 << -7.5;
        QTest::newRow("with analysis") << true << -2.5 << 0.0;
    }

    void soundAnalysisSetsTheGain()
    {
        QFETCH(bool, analysis);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        const QString out = output(QString("gain-%1.wma").arg(analysis));
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        options.audioPrePass = analysis;
        // A sound profile is encoded from a sound file, so the source group needs no video source.
        options.videoSource = false;
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::Wav), out, m_engine.profile("Rizoze VOZ High CBR"),
                                         options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        const double peak = peakDecibels(out);
        QVERIFY2(peak >= lowest && peak <= highest, qPrintable(QString("peak %1 dBFS").arg(peak)));
    }

    void stopLeavesAPlayableFile()
    {
        const QString out = output("stopped.wmv");
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        bool stopped = false;
        // The callback gets the running encoder and its current statistics again and again. The
        // flag makes it stop just once, since a further stop() after the encoder has gone idle
        // would throw. It is captured by reference and so must outlive encodeFile.
        options.whileRunning = [&](moraengine::Encoder& e, const moraengine::Statistics& s) {
            if (!stopped && s.millisecondsWritten > 2000) {
                stopped = true;
                e.stop();
            }
        };
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), out,
                                         m_engine.profile("Rizuru ROR Low CBR"), options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        // Without this a run that never reached two seconds of output, and so was never stopped,
        // could be mistaken for one that stopped properly.
        QVERIFY(stopped);
        QCOMPARE(run.events, kFullCycle);
        // A stop on request is a normal end: the cycle of events is complete and no error is left
        // behind.
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        QCOMPARE(decodeErrors(out), QString());
        const MediaFacts facts = probeMedia(out);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.video);
        // The source lasts a minute, so less than 30 s shows that the stop cut it short, and more
        // than 1.5 s that what was encoded before the stop at about 2 s was kept.
        QVERIFY2(facts.videoSeconds() > 1.5 && facts.videoSeconds() < 30, qPrintable(QString::number(facts.videoSeconds())));
        QVERIFY(facts.duration > 1.5 && facts.duration < 30);
        // Idle now: a Stop has nothing to end.
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, encoder->stop());
        // No hidden partial file is left beside the output.
        QCOMPARE(QDir(m_out.path()).entryList({".stopped*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void statisticsRiseWhileEncoding()
    {
        const ProfileData p = m_engine.profile("Rizuru ROR High CBR");
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), output("statistics.wmv"), p);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        const int audience = asked("Rizuru ROR High CBR").audienceBitRate;
        // Counts steps in which time and bytes both grew. Requiring several shows that figures
        // arrive during the run and not in one jump at its end, which is also why samples from 55
        // s on do not count.
        int risingSamples = 0;
        bool measuredRate = false;
        for (size_t i = 1; i < run.samples.size(); ++i) {
            const auto& a = run.samples[i - 1];
            const auto& b = run.samples[i];
            QVERIFY(b.bytesWritten >= a.bytesWritten);
            QVERIFY(b.millisecondsWritten >= a.millisecondsWritten);
            QCOMPARE(b.referenceBitRate, audience);
            if (b.millisecondsWritten > a.millisecondsWritten && b.bytesWritten > a.bytesWritten && b.millisecondsWritten < 55000)
                ++risingSamples;
            // Measured over a few seconds of output, near the profile's rate.
            if (b.millisecondsWritten > 10000 && b.currentBitRate > audience / 2 && b.currentBitRate < audience * 2)
                measuredRate = true;
        }
        QVERIFY2(risingSamples >= 3, qPrintable(QString::number(risingSamples)));
        QVERIFY(measuredRate);
        QVERIFY(qAbs(run.final.millisecondsWritten - 60000) < 200);
    }

    void constantRateLandsOnTheExpectedSize_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("twoPass");
        // Sound profiles are included because their file is laid out without any video to fill the
        // rate.
        for (const char* name : {"Rizuru ROR Low CBR", "Rizuru ROR Medium CBR", "Rizuru ROR High CBR",
                                 "Rizoze VOZ Low CBR", "Rizoze VOZ High CBR"})
            QTest::newRow(name) << name << false;
        // The final pass of two keeps to the same budget.
        QTest::newRow("Rizuru ROR Medium CBR, two-pass") << "Rizuru ROR Medium CBR" << true;
    }

    void constantRateLandsOnTheExpectedSize()
    {
        QFETCH(QString, profile);
        QFETCH(bool, twoPass);
        const ProfileData p = m_engine.profile(profile);
        // The flag is part of the name because one profile is run both ways:
        // cbr-Rizuru_ROR_Medium_CBR-0.wmv and the same with -1.
        const QString out = output(QString("cbr-%1-%2.wmv").arg(profile).arg(twoPass).replace(' ', '_'));
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        // The long fixture has a picture, which a sound profile has no use for, so the video
        // source is added just for profiles with video.
        options.videoSource = p.hasVideo;
        options.videoPrePass = twoPass;
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), out, p, options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        // A minute of the long fixture at the profile's total rate.
        const double expected = asked(profile).audienceBitRate * 60.0 / 8.0;
        // Signed, so that the log tells an oversized file (+) from an undersized one (-); the
        // check takes the absolute value.
        const double deviation = (QFileInfo(out).size() - expected) / expected;
        qInfo("%s: %lld bytes, expected %.0f, deviation %+.2f %%", QTest::currentDataTag(), QFileInfo(out).size(), expected,
              deviation * 100);
        QVERIFY2(qAbs(deviation) < 0.03, qPrintable(QString("%1 %").arg(deviation * 100)));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outputFolder");
        QTest::addColumn<QString>("profile");
        // A mark of -1 means that none is set, since 0 is a valid mark. A crop of 0 leaves
        // cropping off; any other value is the margin on the left and on the right.
        QTest::addColumn<int>("markIn");
        QTest::addColumn<int>("markOut");
        QTest::addColumn<int>("crop");
        QTest::addColumn<bool>("videoSource");
        // A part of the expected message, not the whole, as the full text also holds paths.
        QTest::addColumn<QString>("message");
        const QString out = m_out.path();
        const QString video = "Rizuru ROR Low CBR";
        QTest::newRow("missing input") << m_out.filePath("missing.vob") << out << video << -1 << -1 << 0 << true
                                       << "does not exist";
        QTest::newRow("not media") << mediaFixture(Fixture::NotMedia) << out << video << -1 << -1 << 0 << true
                                   << "not a media file";
        QTest::newRow("truncated") << mediaFixture(Fixture::TruncatedAvi) << out << video << -1 << -1 << 0 << true
                                   << "ends early";
        QTest::newRow("corrupt") << mediaFixture(Fixture::CorruptAvi) << out << video << -1 << -1 << 0 << true
                                 << "damaged";
        QTest::newRow("sound file for a video profile") << mediaFixture(Fixture::Wav) << out << video << -1 << -1 << 0
                                                        << true << "has no picture";
        QTest::newRow("silent video for a sound profile") << mediaFixture(Fixture::SilentVideo) << out
                                                          << "Rizoze VOZ Low CBR" << -1 << -1 << 0 << true
                                                          << "has no sound";
        QTest::newRow("video profile, no video source") << mediaFixture(Fixture::Avi) << out << video << -1 << -1 << 0
                                                        << false << "needs a video source";
        // Margins of 160 on the left and the right take away 320 columns, the whole width of the
        // picture.
        QTest::newRow("crop leaves nothing") << mediaFixture(Fixture::Avi) << out << video << -1 << -1 << 160 << true
                                             << "leave nothing";
        QTest::newRow("mark out before mark in") << mediaFixture(Fixture::Avi) << out << video << 2000 << 1000 << 0
                                                 << true << "must lie after";
        // Equal marks enclose nothing, so they are refused like marks in the wrong order.
        QTest::newRow("mark out at mark in") << mediaFixture(Fixture::Avi) << out << video << 1000 << 1000 << 0 << true
                                             << "must lie after";
        // These marks are in order, so the row gets past that check and reaches the one against
        // the length of the source.
        QTest::newRow("mark in after the end") << mediaFixture(Fixture::Avi) << out << video << 9000 << 10000 << 0
                                               << true << "after the end";
        QTest::newRow("output folder missing") << mediaFixture(Fixture::Avi) << m_out.filePath("no/such/folder")
                                               << video << -1 << -1 << 0 << true << "does not exist";
    }

    void failuresAreReported()
    {
        QFETCH(QString, input);
        QFETCH(QString, outputFolder);
        QFETCH(QString, profile);
        QFETCH(int, markIn);
        QFETCH(int, markOut);
        QFETCH(int, crop);
        QFETCH(bool, videoSource);
        QFETCH(QString, message);
        const QString out = outputFolder + "/failed.wmv";
        // The rows write to the same name, so a file left by an earlier row would otherwise fail
        // the check at the end that no output exists.
        QFile::remove(out);
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        // Marks are assigned just when the row gives them, so the other rows run with the defaults
        // of RunOptions, as a caller who sets no marks would.
        if (markIn >= 0)
            options.markIn = markIn;
        if (markOut >= 0)
            options.markOut = markOut;
        options.crop = crop > 0;
        options.cropLeft = options.cropRight = crop;
        options.videoSource = videoSource;
        const RunResult run = encodeFile(*encoder, input, out, m_engine.profile(profile), options);
        // Raised by a set-up call or Start, or reported after a full cycle of events.
        const QString error = run.thrown.isEmpty() ? run.lastError : run.thrown;
        // Ties the way an error is delivered to the events: one reported after the start comes
        // with the full cycle, and one that is thrown comes before the first event.
        if (run.thrown.isEmpty())
            QCOMPARE(run.events, kFullCycle);
        else
            QVERIFY(run.events.empty());
        QVERIFY2(error.contains(message), qPrintable(error));
        // A message has to say which file, folder or profile it is about. Errors in the marks or
        // the margins are exempt, as they concern the numbers given and not a file.
        const bool namesAFile = error.contains(input) || error.contains(outputFolder) || error.contains("profile");
        QVERIFY2(namesAFile || message == "must lie after" || message == "leave nothing", qPrintable(error));
        // A failed run leaves nothing behind, neither the output nor a hidden partial file that
        // begins with a dot and the output's name. QDir lists such files only with the Hidden
        // flag.
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(m_out.path()).entryList({".failed*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Sound alone is packed in ASF packets sized to its blocks, and a total far beyond any
    // sound's needs asks for packets larger than the ASF writer makes (64 KiB at most).
    // Written in its usual packets instead, the file would miss its size without a word.
    void packetsBeyondTheWritersSizeAreReported()
    {
        ProfileData profile;
        profile.name = "Beyond the packets";
        profile.mode = moraengine::RateControl::CBR;
        profile.hasAudio = true;
        profile.audio = {128000, 44100, 2};
        // The sound takes 128000 of these 20000000 bits a second. A block of 2048 samples at 44100
        // Hz lasts 46.4 ms, in which the total rate amounts to about 116000 bytes, well over the
        // 65536 a packet can hold.
        profile.audienceBitRate = 20000000;
        const QString out = output("packets.wma");
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        options.videoSource = false;
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::Wav), out, profile, options);
        // The settings are accepted and the error comes up once the writer is at work, so it must
        // appear as the last error after a full cycle and not as an exception.
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.startsWith("The output file " + out + " cannot be written")
                     && run.lastError.contains("ASF packets of"),
                 qPrintable(run.lastError));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(m_out.path()).entryList({".packets*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void outputNeverReplacesItsSource()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("clip.wmv");
        // Works on a copy in a folder of its own, so that an encoder that did overwrite its source
        // would not spoil the fixture for other tests.
        QVERIFY(QFile::copy(mediaFixture(Fixture::Wmv), source));
        const QByteArray before = [&] { QFile f(source); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, source, source, m_engine.profile("Rizuru ROR Low CBR"));
        // The refusal must be thrown at set-up. Reported any later, it could come after the source
        // had been opened for writing.
        QVERIFY2(run.thrown.contains("replace its own source"), qPrintable(run.thrown));
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares the full content, since a damaged file could still have its old size.
        QCOMPARE(f.readAll(), before);
    }

    void fullDiskEndsTheFileWithAnError()
    {
        auto encoder = m_engine.makeEncoder();
        const QString out = output("full.wmv");
        // A file-size limit makes writes fail as a full disk does, for this process only.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error code the engine can
        // report; by default the signal would end the test program. The old limits are kept to be
        // put back.
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit limited = original;
        // Lowers the soft limit and leaves the hard one, because a process without privileges
        // cannot raise its hard limit again. The 200 KiB are 204800 bytes, which a minute of media
        // exceeds at any rate above about 27300 bits a second.
        limited.rlim_cur = 200 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), out, m_engine.profile("Rizuru ROR High CBR"));
        // Put back before the first check: a failed check leaves the function at once, and the
        // tests after it would then run with the small limit.
        setrlimit(RLIMIT_FSIZE, &original);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        // The system's text for a write beyond the file-size limit is "File too large". The
        // message must carry that cause along with the path.
        QVERIFY2(run.lastError.contains("too large") && run.lastError.contains(out), qPrintable(run.lastError));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(m_out.path()).entryList({".full*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void unwritableFolderIsRefused()
    {
        // A folder an ordinary user may look into but not write; root would write there,
        // so the encoder is driven from a thread that runs as an ordinary user.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The fixture, the profile and the encoder are made ready before the rights are given up,
        // so that nothing but the output folder can stand in the way of the run.
        const QString input = mediaFixture(Fixture::Avi);
        const ProfileData profile = m_engine.profile("Rizuru ROR Low CBR");
        auto encoder = m_engine.makeEncoder();
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        RunResult run;
        {
            // The ordinary user's rights last as long as this object. The braces end them before
            // the permissions are changed back and the results are checked.
            const OrdinaryUserAccess ordinaryUser;
            run = encodeFile(*encoder, input, dir.filePath("x.wmv"), profile);
        }
        // Makes the folder writable again ahead of the checks, so that QTemporaryDir can clear it
        // even when one of them fails.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.thrown, QString("The output folder " + dir.path() + " cannot be written to."));
        QCOMPARE(run.events, std::vector<int>());
        // Lists hidden entries as well: testing whether the folder can be written to must not
        // leave a trial file in it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void groupsAndReset()
    {
        auto encoder = m_engine.makeEncoder();
        QCOMPARE(encoder->sourceGroupCount(), 0);
        auto group = encoder->addSourceGroup("SG_1");
        // Group names are unique within an encoder; a second group of the same name is refused and
        // does not replace the first.
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, encoder->addSourceGroup("SG_1"));
        group->addSource(moraengine::SourceType::Audio);
        // A group holds at most one source of a type, so a second sound source is refused.
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, group->addSource(moraengine::SourceType::Audio));
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, encoder->stop());
        // After a reset the count is 0 and the name SG_1 is free again, as the next call to
        // addSourceGroup shows. The pointer to the old group is not used from here on.
        encoder->reset();
        QCOMPARE(encoder->sourceGroupCount(), 0);
        encoder->addSourceGroup("SG_1");
        QCOMPARE(encoder->sourceGroupCount(), 1);
        // Before PrepareToEncode the length is unknown.
        auto source = encoder->addSourceGroup("SG_2")->addSource(moraengine::SourceType::Video);
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, source->sourceDuration());
        // A negative margin is refused when it is set, not later when the encode is prepared.
        QVERIFY_THROWS_EXCEPTION(moraengine::EngineError, source->setCroppingLeftMargin(-1));
    }

    void collectionListsBuiltInsThenTheFolder()
    {
        // The encoder is a temporary that ends with this statement, so the list is taken by value
        // and not by reference.
        const auto profiles = m_engine.makeEncoder()->profiles();
        QStringList names;
        for (const auto& profile : profiles)
            names << QString::fromStdString(profile.name);
        // The engine's four, then the folder's files in byte order of their names.
        const QStringList expected = {
            "Video for broadband (640 x 480, 1128 Kbps)", "Video for portable devices (320 x 240, 350 Kbps)",
            "Audio CD quality (128 Kbps)", "Audio FM radio quality (64 Kbps)",
            "Rizoze VOZ High CBR", "Rizoze VOZ High VBR", "Rizoze VOZ Low CBR", "Rizoze VOZ Low VBR",
            "Rizoze VOZ Medium CBR", "Rizoze VOZ Medium VBR",
            "Rizuru ROR High CBR", "Rizuru ROR High VBR", "Rizuru ROR Low CBR", "Rizuru ROR Low VBR",
            "Rizuru ROR Medium CBR", "Rizuru ROR Medium VBR"};
        QCOMPARE(names, expected);
        QCOMPARE(profiles.size(), size_t(4 + 12));
        QCOMPARE(QString::fromStdString(profiles[4].name), QString("Rizoze VOZ High CBR"));
        QCOMPARE(QString::fromStdString(profiles.back().name), QString("Rizuru ROR Medium VBR"));
        // A built-in profile's figures as the engine defines them.
        const ProfileData& portable = profiles[1];
        QVERIFY(portable.hasVideo && portable.hasAudio);
        QCOMPARE(portable.video.width, 320);
        QCOMPARE(portable.video.height, 240);
        QCOMPARE(portable.video.frameRate, 20.0);
        QCOMPARE(portable.video.bitRate, 286000);
        QCOMPARE(portable.audio.bitRate, 64000);
        QCOMPARE(portable.audio.sampleRate, 44100);
        QCOMPARE(portable.audio.channels, 2);
        // The total is the sum of its streams: 286000 for the picture and 64000 for the sound make
        // 350000, the 350 Kbps in the profile's name.
        QCOMPARE(portable.audienceBitRate, 350000);
    }
};

// Runs under a QCoreApplication, so no display is needed; QImage, used for the picture checks,
// works without a GUI application.
QTEST_GUILESS_MAIN(EngineEncodeTest)
#include "tst_engine_encode.moc"
