// The source's tags in the output: each kind of source, tagged as its own format tags
// (ID3v2.3, ID3v2.4, ID3v1, RIFF INFO, ASF), encoded by the engine and the output's tags
// read back by ffprobe.
#include "EngineRun.h"
#include "helpers/MediaFixtures.h"
#include "helpers/MediaTags.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace moratest;

using Tags = QMap<QString, QString>;

namespace {

// The codes a complete run must report, in this order. The whole vector is compared, so a missing,
// repeated or extra event fails the test.
const std::vector<int> kFullCycle{1, 2, 4, 5};
// The Ω and the dash do not exist in Latin-1, so this title only suits sources whose tags hold
// Unicode; the ID3v1 source gets a plainer one.
const QString kTitle = QStringLiteral("Café Ω – Nachtlied");
const QString kArtist = QStringLiteral("Die Ärzte & Friends");

// Each tag becomes two arguments, such as -metadata and title=..., in key order. FFmpeg applies
// output options to the next output file named, so the list has to stand before the path.
QStringList metadataArguments(const Tags& tags)
{
    QStringList arguments;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        arguments << "-metadata" << it.key() + "=" + it.value();
    return arguments;
}

// The tags every written source carries, under FFmpeg's names.
Tags sourceTags()
{
    // A tag added here also needs its ASF name in outputTags(), and an entry in notInInfo if RIFF
    // INFO cannot hold it, because whole maps are compared.
    return {{"title", kTitle},
            {"artist", kArtist},
            {"album", "Nachtmusik"},
            {"album_artist", "Various Artists"},
            {"track", "3/12"},
            {"date", "2004"},
            {"genre", "Rock"},
            {"composer", "Ludwig Lieb"},
            {"comment", "Live im Studio"},
            {"copyright", "2004 Klang GmbH"},
            {"publisher", "Klang GmbH"},
            {"lyricist", "Anna Text"},
            {"TBPM", "120"}};
}

// As ffprobe reads them from the output: ASF keeps the track without the total and the
// year of a date, under WM/Year, and the lyricist as WM/Writer.
Tags outputTags()
{
    // The tempo changes its name too, from TBPM to WM/BeatsPerMinute. The keys here are the
    // output's, so without() must be given WM/Writer, not lyricist.
    return {{"title", kTitle},
            {"artist", kArtist},
            {"album", "Nachtmusik"},
            {"album_artist", "Various Artists"},
            {"track", "3"},
            {"WM/Year", "2004"},
            {"genre", "Rock"},
            {"composer", "Ludwig Lieb"},
            {"comment", "Live im Studio"},
            {"copyright", "2004 Klang GmbH"},
            {"publisher", "Klang GmbH"},
            {"WM/Writer", "Anna Text"},
            {"WM/BeatsPerMinute", "120"}};
}

Tags with(Tags tags, const QString& name, const QString& value)
{
    tags.insert(name, value);
    return tags;
}

// A name that is not in the map is passed over silently.
Tags without(Tags tags, const QStringList& names)
{
    for (const QString& name : names)
        tags.remove(name);
    return tags;
}

QStringList sine(const char* seconds)
{
    return {"-f", "lavfi", "-i", QString("sine=f=440:r=44100:d=%1").arg(seconds)};
}

// A 128-byte ID3v1 tag: Latin-1 fields of fixed length, the track in the comment's last byte.
QByteArray id3v1(const QString& title, const QString& artist, const QString& album, const QString& year,
                 const QString& comment, int track, int genre)
{
    // Cuts before padding, so the padding length cannot go negative and the result is exactly the
    // given length. "Nachtmusik" in 30 bytes is 10 letters and 20 zeros; "2004" fills its 4 bytes
    // with no terminator.
    const auto field = [](const QString& text, int length) {
        QByteArray bytes = text.toLatin1().left(length);
        return bytes + QByteArray(length - bytes.size(), '\0');
    };
    // 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes. The zero ahead of the track tells readers
    // that the next byte is a track number and not comment text.
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field(comment, 28)
           + QByteArray(1, '\0') + QByteArray(1, char(track)) + QByteArray(1, char(genre));
}

// ID3v1 is looked for in the last 128 bytes of a file, so this must come after ffmpeg has finished
// writing and nothing may be appended later.
void appendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot append to " + path.toStdString());
}

} // namespace

// The sources are made once into m_in, then each data row encodes one of them into m_out with a
// new encoder from the shared harness and probes the result.
class EngineTagsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_in;
    QTemporaryDir m_out;
    EngineHarness m_engine;
    // These names select the profile in the harness. The tests also compare against m_video to
    // choose the file extension, the expected streams and the videoSource option.
    const QString m_sound = QStringLiteral("Rizoze VOZ Medium CBR");
    const QString m_video = QStringLiteral("Rizuru ROR Low CBR");

    QString in(const QString& name) const { return m_in.filePath(name); }

private slots:
    // Qt Test runs this once before the other tests, and skips them if it fails; they rely on the
    // files made here.
    void initTestCase()
    {
        QVERIFY(m_in.isValid() && m_out.isValid());
        const QStringList tags = metadataArguments(sourceTags());
        // With its front cover, which the output carries as its attached picture.
        makeWithFfmpeg(sine("2") + QStringList{"-f", "lavfi", "-i", "testsrc=s=64x64:d=1", "-map", "0", "-map", "1",
                                               "-c:a", "libmp3lame", "-c:v", "mjpeg", "-disposition:v", "attached_pic",
                                               "-id3v2_version", "3"}
                       + tags + QStringList{in("v23.mp3")});
        // The full date shows that the output is cut to the year: 2004-05-06 must arrive as 2004.
        makeWithFfmpeg(sine("2") + QStringList{"-c:a", "libmp3lame", "-id3v2_version", "4"}
                       + metadataArguments(with(sourceTags(), "date", "2004-05-06"))
                       + QStringList{in("v24.mp3")});
        // Without an ID3v2 tag and a Xing header, the appended ID3v1 tag is the only place the
        // tags can come from.
        makeWithFfmpeg(sine("2") + QStringList{"-c:a", "libmp3lame", "-id3v2_version", "0", "-write_xing", "0",
                                               in("v1.mp3")});
        // Genre 17 is Rock in the ID3v1 list, which is the text the output must carry.
        appendTo(in("v1.mp3"), id3v1("Café Nachtlied", "Die Ärzte & Friends", "Nachtmusik", "2004",
                                     "Live im Studio", 3, 17));
        makeWithFfmpeg(sine("2") + tags + QStringList{in("info.wav")});
        makeWithFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2"} + sine("2")
                       + QStringList{"-c:v", "mpeg4", "-c:a", "pcm_s16le"} + tags + QStringList{in("info.avi")});
        // Beside the tags, the technical ones of the encoder that wrote it.
        makeWithFfmpeg(sine("2") + QStringList{"-c:a", "wmav2"} + tags
                       + QStringList{"-metadata", "WM/Mood=Calm", "-metadata", "IsVBR=0", in("asf.wma")});
    }

    void outputCarriesTheSourceTags_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<Tags>("expected");
        QTest::newRow("MP3, ID3v2.3 with a cover") << in("v23.mp3") << m_sound << outputTags();
        QTest::newRow("MP3, ID3v2.4") << in("v24.mp3") << m_sound << outputTags();
        QTest::newRow("MP3, ID3v1 only")
            << in("v1.mp3") << m_sound
            << Tags{{"title", "Café Nachtlied"}, {"artist", kArtist},    {"album", "Nachtmusik"},
                    {"track", "3"},              {"WM/Year", "2004"},    {"genre", "Rock"},
                    {"comment", "Live im Studio"}};
        // RIFF INFO has no album artist, composer, publisher, lyricist or tempo.
        const QStringList notInInfo{"album_artist", "composer", "publisher", "WM/Writer", "WM/BeatsPerMinute"};
        QTest::newRow("WAV with INFO") << in("info.wav") << m_sound << without(outputTags(), notInInfo);
        QTest::newRow("AVI with INFO, video") << in("info.avi") << m_video << without(outputTags(), notInInfo);
        // WM/Mood must pass through, while IsVBR is left out of the expected map, so an output
        // that carried it would fail.
        QTest::newRow("WMA") << in("asf.wma") << m_sound << with(outputTags(), "WM/Mood", "Calm");
        // An empty map still tests something: a tag invented by the engine would fail the
        // comparison.
        QTest::newRow("VOB without tags") << mediaFixture(Fixture::DvdVob) << m_sound << Tags();
    }

    void outputCarriesTheSourceTags()
    {
        QFETCH(QString, source);
        QFETCH(QString, profile);
        QFETCH(Tags, expected);
        // The source's suffix goes into the name, so info.wav gives infowav.wma and info.avi gives
        // infoavi.wmv.
        const QString output = m_out.filePath(QFileInfo(source).completeBaseName() + QFileInfo(source).suffix()
                                              + (profile == m_video ? ".wmv" : ".wma"));
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, source, output, m_engine.profile(profile));
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));

        ProbedTags read = probeTags(output);
        QVERIFY2(read.readable, qPrintable(read.error));
        QCOMPARE(read.error, QString());
        // Beside the source's tags, the muxer's own mark (WM/EncodingSettings).
        QVERIFY(read.format.take("encoder").startsWith("Lavf"));
        // The encoder entry has to be taken out before this, since the maps must match exactly,
        // with no tag missing and none added.
        QCOMPARE(read.format, expected);
        QStringList streams = profile == m_video ? QStringList{"video", "audio"} : QStringList{"audio"};
        if (source == in("v23.mp3"))
            streams.prepend("video");  // the cover, an attached picture ahead of the sound
        // The order counts as well as the kinds: the cover's video stream has to come before the
        // audio.
        QCOMPARE(read.streams, streams);
    }

    void trimAndTwoPassKeepTheTags_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("videoPrePass");
        QTest::addColumn<bool>("audioPrePass");
        QTest::newRow("sound, normalised, trimmed") << in("v24.mp3") << m_sound << false << true;
        QTest::newRow("video, two-pass, trimmed") << in("info.avi") << m_video << true << true;
    }

    void trimAndTwoPassKeepTheTags()
    {
        QFETCH(QString, source);
        QFETCH(QString, profile);
        QFETCH(bool, videoPrePass);
        QFETCH(bool, audioPrePass);
        // The row's name keeps the two outputs apart; both use .asf, whether or not they hold
        // video.
        const QString output = m_out.filePath(QString("trimmed-%1.asf").arg(QTest::currentDataTag()));
        RunOptions options;
        options.markIn = 500;
        options.markOut = 1500;
        options.videoPrePass = videoPrePass;
        options.audioPrePass = audioPrePass;
        options.videoSource = profile == m_video;
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, source, output, m_engine.profile(profile), options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));

        // Only four tags are compared here, each by name. A missing tag reads as an empty string
        // and so fails too.
        const ProbedTags read = probeTags(output);
        QVERIFY2(read.readable, qPrintable(read.error));
        QCOMPARE(read.format.value("title"), kTitle);
        QCOMPARE(read.format.value("artist"), kArtist);
        QCOMPARE(read.format.value("album"), QString("Nachtmusik"));
        QCOMPARE(read.format.value("WM/Year"), QString("2004"));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(EngineTagsTest)
#include "tst_engine_tags.moc"
