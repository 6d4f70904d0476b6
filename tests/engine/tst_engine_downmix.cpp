// Sound of more than two channels mixed down to the profile's stereo: the standard matrix
// (centre and surrounds at -3 dB, the sum scaled so it cannot clip), as loud as the ffmpeg
// program's own stereo mix within 1 LU, and never near full scale for a source that is not.
#include "EngineRun.h"
#include "helpers/FfmpegRunner.h"
#include "helpers/MediaCheck.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace moratest;

// One data row is one trip: ffmpeg makes a many-channel source, the engine and the ffmpeg program
// both mix that same file to stereo, and the two results are measured. The folder and the engine
// are shared by the rows, so file names come from the row's name.
class EngineDownmixTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    EngineHarness m_engine;

private slots:
    void mixedToStereoAtTheRightLevel_data()
    {
        QTest::addColumn<QString>("sound");    // the lavfi source of one channel
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("codec");
        QTest::addColumn<QString>("container");
        const QString tone = QStringLiteral("sine=f=440:sample_rate=48000:d=4,volume=-3dB");
        const QString pink = QStringLiteral("anoisesrc=color=pink:sample_rate=48000:d=5:amplitude=0.3");
        QTest::newRow("5.1 tone at -3 dBFS, 16-bit WAV") << tone << "5.1" << QStringList{"-c:a", "pcm_s16le"} << "wav";
        QTest::newRow("5.1 tone, float WAV") << tone << "5.1" << QStringList{"-c:a", "pcm_f32le"} << "wav";
        QTest::newRow("5.1 tone, AC-3") << tone << "5.1" << QStringList{"-c:a", "ac3", "-b:a", "448k"} << "ac3";
        QTest::newRow("5.1 pink noise, AAC") << pink << "5.1" << QStringList{"-c:a", "aac", "-b:a", "384k"} << "m4a";
        QTest::newRow("5.1(side) pink noise, FLAC") << pink << "5.1(side)" << QStringList{"-c:a", "flac"} << "flac";
        // Mapping family 1 is the Opus channel mapping that gives up to eight channels their
        // speaker positions, which the downmix needs to tell centre from surrounds.
        QTest::newRow("7.1 pink noise, Opus")
            << pink << "7.1" << QStringList{"-c:a", "libopus", "-b:a", "448k", "-mapping_family", "1"} << "opus";
    }
    void mixedToStereoAtTheRightLevel()
    {
        QFETCH(QString, sound);
        QFETCH(QString, layout);
        QFETCH(QStringList, codec);
        QFETCH(QString, container);
        // Both 5.1 layouts have six channels. The count must match the layout, as it sets the
        // number of asplit outputs and of join inputs.
        const int channels = layout == QLatin1String("7.1") ? 8 : 6;
        // Makes the row's name fit for a file name: "5.1 tone, AC-3" becomes "5-1-tone-AC-3".
        const QString name = QString(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
        const QString source = m_dir.filePath(name + "." + container);
        // Every channel carries the same sound.
        QString graph = QStringLiteral("[0]asplit=%1").arg(channels);
        QString joined;
        for (int i = 0; i < channels; ++i)
            joined += QStringLiteral("[c%1]").arg(i);
        // The labels serve twice, as outputs of asplit and as inputs of join. For 5.1 the graph
        // reads [0]asplit=6[c0]...[c5];[c0]...[c5]join=inputs=6:channel_layout=5.1[o].
        graph += joined + ";" + joined + QStringLiteral("join=inputs=%1:channel_layout=%2[o]").arg(channels).arg(layout);
        const ProgramRun made = runFfmpeg(QStringList{"-f", "lavfi", "-i", sound, "-filter_complex", graph, "-map", "[o]"}
                                          + codec + QStringList{source});
        QVERIFY2(made.ok, made.err.constData());
        const QString theirs = m_dir.filePath(name + "-ffmpeg.wav");
        // The reference starts from the encoded source, not from the lavfi sound, so any loss in
        // the source's codec is common to both mixes. Float samples keep it from clipping when
        // written.
        QVERIFY(runFfmpeg({"-i", source, "-ac", "2", "-c:a", "pcm_f32le", theirs}).ok);

        const QString ours = m_dir.filePath(name + ".wma");
        RunOptions options;
        options.videoSource = false;
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, source, ours, m_engine.profile("Rizoze VOZ High CBR"), options);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));

        const double peak = peakDecibels(ours);
        const double loudness = integratedLoudness(ours);
        const double reference = integratedLoudness(theirs);
        qInfo("%s: peak %.1f dBFS, %.1f LUFS against the ffmpeg program's %.1f LUFS", QTest::currentDataTag(), peak,
              loudness, reference);
        QVERIFY2(peak < -1.0, qPrintable(QString::number(peak)));
        // Guards the comparison below: two silent files would agree in loudness and prove nothing
        // about the mix.
        QVERIFY(reference > -100.0);
        QVERIFY2(qAbs(loudness - reference) <= 1.0, qPrintable(QStringLiteral("%1 against %2").arg(loudness).arg(reference)));
    }
};

QTEST_GUILESS_MAIN(EngineDownmixTest)
#include "tst_engine_downmix.moc"
