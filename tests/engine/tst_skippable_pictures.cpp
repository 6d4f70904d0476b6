// Pictures left undecoded: which MPEG-1/2 packets hold only B pictures, which pictures
// the frame-rate change drops, and an output made from a source whose every picture
// carries its own number shows the very pictures the rate change picks.
#include "EngineRun.h"
#include "engine/src/SkippablePictures.h"

#include "helpers/FfmpegRunner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using moraengine::holdsOnlyUnreferencedPictures;
using moraengine::rateChangeDrops;

namespace {

// A picture header: start code 00 00 01 00, temporal reference, picture_coding_type.
QByteArray pictureHeader(int type)
{
    QByteArray header("\x00\x00\x01\x00", 4);
    header.append(char(0x00));
    header.append(char(type << 3));
    header.append(QByteArray(8, '\x55'));
    return header;
}

QByteArray startCode(unsigned char code)
{
    QByteArray bytes("\x00\x00\x01", 3);
    bytes.append(char(code));
    bytes.append(QByteArray(8, '\x11'));
    return bytes;
}

std::vector<int> droppedOf(int pictures, int64_t durationUs, AVRational rate, int64_t firstUs = 0)
{
    std::vector<int> dropped;
    for (int i = 0; i < pictures; ++i) {
        if (rateChangeDrops(firstUs + i * durationUs, durationUs, rate))
            dropped.push_back(i);
    }
    return dropped;
}

bool runFfmpeg(const QStringList& arguments, QByteArray* output = nullptr)
{
    const moratest::ProgramRun run = moratest::runFfmpeg(arguments);
    if (output)
        *output = run.out;
    if (!run.ok)
        qWarning("ffmpeg: %s", run.err.constData());
    return run.ok;
}

} // namespace

class SkippablePicturesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;

private slots:
    void packetsOfOnlyBPictures_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("unreferenced");
        QTest::newRow("B picture") << pictureHeader(3) << true;
        QTest::newRow("B field pair") << pictureHeader(3) + pictureHeader(3) << true;
        QTest::newRow("P picture") << pictureHeader(2) << false;
        QTest::newRow("I picture") << pictureHeader(1) << false;
        QTest::newRow("B field, then a P field") << pictureHeader(3) + pictureHeader(2) << false;
        QTest::newRow("sequence header before a B") << startCode(0xB3) + pictureHeader(3) << false;
        QTest::newRow("group header before a B") << startCode(0xB8) + pictureHeader(3) << false;
        QTest::newRow("no picture") << startCode(0xB5) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void packetsOfOnlyBPictures()
    {
        QFETCH(QByteArray, packet);
        QFETCH(bool, unreferenced);
        QCOMPARE(holdsOnlyUnreferencedPictures(reinterpret_cast<const uint8_t*>(packet.constData()), int(packet.size())),
                 unreferenced);
    }

    void picturesTheRateChangeDrops()
    {
        // 25 to 15 a second: two of every five go, the second and the fourth.
        QCOMPARE(droppedOf(10, 40000, {15, 1}), (std::vector<int>{1, 3, 6, 8}));
        // 25 to 20: one of every five.
        QCOMPARE(droppedOf(10, 40000, {20, 1}), (std::vector<int>{2, 7}));
        // 25 to 25: none.
        QCOMPARE(droppedOf(50, 40000, {25, 1}), std::vector<int>{});
        // 29.97 to 25: one of every six, 50 of 300 pictures (ten seconds).
        QCOMPARE(droppedOf(300, 33367, {25, 1}).size(), std::size_t(50));
        // Before the trim start only the last picture stays: it opens the output at its start.
        QCOMPARE(droppedOf(4, 40000, {15, 1}, -150000), (std::vector<int>{0, 1, 2}));
        // Without a known duration nothing is left out.
        QVERIFY(!rateChangeDrops(40000, 0, {15, 1}));
    }

    // Every picture of the source is a flat grey of 16 + 4 x its number; the output at 15
    // a second must show the pictures the rate change picks (rounding each time to the
    // nearest output picture, the latest of a slot shown): 0, 2, 4, 5, 7, 9, 10, ...
    void outputShowsThePicturesTheRateChangePicks()
    {
        QVERIFY(m_out.isValid());
        const QString source = m_out.filePath(QStringLiteral("numbered.mpg"));
        QVERIFY(runFfmpeg({"-f", "lavfi", "-i", "color=c=black:s=352x288:r=25:d=2,format=yuv420p,geq=lum='16+4*N':cb=128:cr=128",
                           "-c:v", "mpeg2video", "-q:v", "2", "-g", "12", "-bf", "2", "-f", "vob", source}));
        moraengine::ProfileData profile;
        profile.name = "Fifteen";
        profile.mode = moraengine::RateControl::VBR;
        profile.hasVideo = true;
        profile.video = {352, 288, 15.0, 1500000};
        profile.audienceBitRate = 1500000;

        EngineHarness engine;
        auto encoder = engine.makeEncoder();
        const QString out = m_out.filePath(QStringLiteral("numbered.wmv"));
        RunOptions options;
        options.audioSource = false;
        const RunResult result = encodeFile(*encoder, source, out, profile, options);
        QCOMPARE(result.thrown, QString());
        QCOMPARE(result.lastError, QString());

        // A 32 x 32 patch of each picture as coded (its luma plane, then the two colour planes).
        QByteArray patches;
        QVERIFY(runFfmpeg({"-i", out, "-an", "-vf", "crop=32:32:160:128", "-fps_mode", "passthrough", "-f", "rawvideo",
                           "-pix_fmt", "yuv420p", "-"},
                          &patches));
        constexpr int kPatchBytes = 32 * 32 * 3 / 2;
        const std::vector<int> expected{0, 2, 4, 5, 7, 9, 10, 12, 14, 15, 17, 19, 20, 22, 24};
        QVERIFY(patches.size() >= qsizetype(expected.size()) * kPatchBytes);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            double sum = 0;
            for (int i = 0; i < 32 * 32; ++i)
                sum += static_cast<unsigned char>(patches[qsizetype(k) * kPatchBytes + i]);
            const double picture = (sum / (32 * 32) - 16.0) / 4.0;
            QVERIFY2(qAbs(picture - expected[k]) < 0.5,
                     qPrintable(QStringLiteral("output picture %1 shows picture %2, expected %3").arg(k).arg(picture).arg(expected[k])));
        }
    }
};

QTEST_GUILESS_MAIN(SkippablePicturesTest)
#include "tst_skippable_pictures.moc"
