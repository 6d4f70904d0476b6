// Outputs of one run never replace a source of the run or one another: a name that is
// taken gives way to the first free numbered name, and the window shows the name used.
#include "RunWindow.h"

#include "app/controls/FileListBox.h"
#include "helpers/MediaCheck.h"
#include "helpers/FfmpegRunner.h"
#include "helpers/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A clip of the given length in the container its extension names: picture and sound,
// or sound alone for .mp3 and .wma.
void makeClip(const QString& path, int seconds)
{
    const QString d = QString::number(seconds);
    const QString kind = QFileInfo(path).suffix().toLower();
    const QStringList sound{"-f", "lavfi", "-i", QStringLiteral("sine=f=440:r=44100:d=%1").arg(d), "-ac", "2"};
    auto picture = [&d](const QString& size) {
        return QStringList{"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=%1:d=%2").arg(size, d)};
    };
    QStringList arguments;
    if (kind == QLatin1String("mp3"))
        arguments << sound << "-c:a" << "libmp3lame" << "-b:a" << "128k";
    else if (kind == QLatin1String("wma"))
        arguments << sound << "-c:a" << "wmav2" << "-b:a" << "64k" << "-f" << "asf";
    else if (kind == QLatin1String("wmv"))
        arguments << picture("320x240:r=25") << sound << "-c:v" << "wmv2" << "-b:v" << "300k" << "-c:a" << "wmav2"
                  << "-b:a" << "64k" << "-f" << "asf";
    else if (kind == QLatin1String("dat"))
        arguments << picture("352x240:r=30000/1001") << sound << "-target" << "ntsc-vcd" << "-f" << "vcd";
    else if (kind == QLatin1String("vob"))
        arguments << picture("320x240:r=25") << sound << "-target" << "pal-dvd" << "-s" << "352x288" << "-b:v" << "1M"
                  << "-f" << "vob";
    else
        arguments << picture("320x240:r=25") << sound << "-c:v" << "mpeg1video" << "-b:v" << "600k" << "-c:a" << "mp2"
                  << "-f" << "mpeg";
    arguments << path;
    const moratest::ProgramRun ffmpeg = moratest::runFfmpeg(arguments);
    if (!ffmpeg.ok)
        qFatal("ffmpeg could not make %s: %s", qPrintable(path), ffmpeg.err.constData());
}

using Sources = QList<QPair<QString, int>>;            // name, seconds
using Outputs = QList<QPair<QString, QString>>;        // output name, the source it comes from

} // namespace

class OutputClashTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outputsOfOneRun_data();
    void outputsOfOneRun();

private:
    QString clip(const QString& name, int seconds);

    QTemporaryDir m_clips;
};

void OutputClashTest::initTestCase()
{
    QVERIFY(m_clips.isValid());
}

// A clip made once for each name and length.
QString OutputClashTest::clip(const QString& name, int seconds)
{
    const QString path = m_clips.filePath(QStringLiteral("%1s-%2").arg(seconds).arg(name));
    if (!QFileInfo::exists(path))
        makeClip(path, seconds);
    return path;
}

void OutputClashTest::outputsOfOneRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Sources>("sources");
    QTest::addColumn<bool>("intoInputFolder");
    QTest::addColumn<Outputs>("outputs");   // in the order they are written
    QTest::addColumn<QStringList>("usersOwn");   // files of the output folder that are not selected

    // The folder of the user's own clip.wmv beside clip.mpg, and two files of one stem.
    const Sources fourFiles{{"clip.mpg", 2}, {"clip.wmv", 5}, {"a.dat", 2}, {"a.vob", 3}};
    QTest::newRow("four files, one folder")
        << "Vidmora" << fourFiles << true
        << Outputs{{"a.wmv", "a.dat"}, {"a_2.wmv", "a.vob"}, {"clip_2.wmv", "clip.mpg"}, {"clip_3.wmv", "clip.wmv"}} << QStringList();
    // CLIP.wmv names clip.wmv where names ignore letter case; clip_2.wmv names CLIP_2.wmv.
    QTest::newRow("CLIP.MPG and clip.wmv")
        << "Vidmora" << Sources{{"CLIP.MPG", 2}, {"clip.wmv", 5}} << true
        << Outputs{{"CLIP_2.wmv", "CLIP.MPG"}, {"clip_3.wmv", "clip.wmv"}} << QStringList();
    QTest::newRow("a.mpg, a.mpg.mpg and a.wmv")
        << "Vidmora" << Sources{{"a.mpg", 2}, {"a.mpg.mpg", 3}, {"a.wmv", 5}} << true
        << Outputs{{"a_2.wmv", "a.mpg"}, {"a.wmv.wmv", "a.mpg.mpg"}, {"a_3.wmv", "a.wmv"}} << QStringList();
    QTest::newRow("another output folder")
        << "Vidmora" << Sources{{"clip.mpg", 2}, {"clip.wmv", 5}} << false
        << Outputs{{"clip.wmv", "clip.mpg"}, {"clip_2.wmv", "clip.wmv"}} << QStringList();
    // Sonmora lists no .wma sources; the sound of clip.wmv comes out as clip.wma too.
    QTest::newRow("Sonmora: clip.mp3 and clip.wmv")
        << "Sonmora" << Sources{{"clip.mp3", 2}, {"clip.wmv", 5}} << true
        << Outputs{{"clip.wma", "clip.mp3"}, {"clip_2.wma", "clip.wmv"}} << QStringList();
    // The user's own numbered files are never taken: a numbered name is free only where no
    // file has it, whoever wrote the file there.
    QTest::newRow("a user's own clip_2.wmv")
        << "Vidmora" << Sources{{"clip.mpg", 2}, {"clip.wmv", 5}} << true
        << Outputs{{"clip_3.wmv", "clip.mpg"}, {"clip_4.wmv", "clip.wmv"}} << QStringList{"clip_2.wmv"};
    QTest::newRow("another output folder with the user's clip_2.wmv")
        << "Vidmora" << Sources{{"clip.mpg", 2}, {"clip.wmv", 5}} << false
        << Outputs{{"clip.wmv", "clip.mpg"}, {"clip_3.wmv", "clip.wmv"}} << QStringList{"clip_2.wmv"};
}

void OutputClashTest::outputsOfOneRun()
{
    QFETCH(QString, program);
    QFETCH(Sources, sources);
    QFETCH(bool, intoInputFolder);
    QFETCH(Outputs, outputs);
    QFETCH(QStringList, usersOwn);

    const bool video = program == QLatin1String("Vidmora");
    RunWindow run(video ? vidmoraConstants() : sonmoraConstants());
    QHash<QString, QByteArray> sourceBytes;
    QHash<QString, int> seconds;
    QStringList names;
    for (const auto& [name, length] : sources) {
        QVERIFY(QFile::copy(clip(name, length), run.inputFile(name)));
        sourceBytes.insert(name, fileBytes(run.inputFile(name)));
        seconds.insert(name, length);
        names << name;
    }
    const QString outputFolder = intoInputFolder ? run.inputFolder() : run.outputFolder();
    for (const QString& name : usersOwn) {
        QFile own(outputFolder + QLatin1Char('/') + name);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's own " + name.toUtf8());
    }
    run.pointListsAtFolders(intoInputFolder);
    run.form().File1->Refresh();
    run.select(names);

    QStringList shownNames;
    QObject::connect(run.form().Encoder.get(), &wm::WMEncoder::OnStateChange, &run.form(), [&](int state) {
        if (state == wm::WMENC_ENCODER_RUNNING)
            shownNames << run.form().Label7->text();
    });
    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    QStringList expectedShown;
    for (const auto& output : outputs)
        expectedShown << QStringLiteral("File: ") + output.first;
    QCOMPARE(shownNames, expectedShown);

    // Every source as it was.
    for (const QString& name : names)
        QVERIFY2(fileBytes(run.inputFile(name)) == sourceBytes.value(name), qPrintable(name));

    for (const QString& name : usersOwn)
        QCOMPARE(fileBytes(outputFolder + QLatin1Char('/') + name), "the user's own " + name.toUtf8());
    QStringList expectedFiles = (intoInputFolder ? names : QStringList()) + usersOwn;
    for (const auto& output : outputs)
        expectedFiles << output.first;
    expectedFiles.sort();
    QCOMPARE(filesIn(outputFolder), expectedFiles);

    // Each output is the encoding of its own source, as the handheld gets it: the
    // profile's codecs and picture size (Sonmora's has sound alone, whatever the source
    // held), and its source's length, decoded.
    for (const auto& [output, source] : outputs) {
        const moratest::MediaFacts facts = moratest::probeMedia(outputFolder + QLatin1Char('/') + output);
        QVERIFY2(facts.readable, qPrintable(output + QStringLiteral(": ") + facts.error));
        QVERIFY2(facts.audio, qPrintable(output));
        QCOMPARE(facts.audio->codec, QStringLiteral("wmav2"));
        if (video) {
            QVERIFY2(facts.video, qPrintable(output));
            QCOMPARE(facts.video->codec, QStringLiteral("wmv2"));
            QCOMPARE(facts.video->width, 320);
            QCOMPARE(facts.video->height, 240);
        } else {
            QVERIFY2(!facts.video, qPrintable(output + QStringLiteral(" has a picture")));
        }
        const double length = video ? facts.videoSeconds() : facts.duration;
        QVERIFY2(qAbs(length - seconds.value(source)) < 0.6,
                 qPrintable(QStringLiteral("%1 lasts %2 s, %3 lasts %4 s")
                                .arg(output)
                                .arg(length)
                                .arg(source)
                                .arg(seconds.value(source))));
    }
}

QTEST_MAIN(OutputClashTest)
#include "tst_outputclash.moc"
