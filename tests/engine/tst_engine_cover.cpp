// The source's cover picture in the output's header: MP3s whose ID3v2.3 tag holds
// pictures (APIC frames written here byte by byte, so that each picture, its type and
// its description are exactly as chosen), encoded by the engine and read back by
// ffprobe, GStreamer, MediaInfo and the ASF layout itself.
#include "EngineRun.h"
#include "OutputReaders.h"
#include "helpers/TestFiles.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaTags.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace moratest;

namespace {

const std::vector<int> kFullCycle{1, 2, 4, 5};
const QString kTitle = QStringLiteral("Nachtlied");

struct Picture {
    QString file;         // in the pictures folder
    QByteArray mimeType;  // as the APIC frame names it
    int type = 3;
    QByteArray description;  // Latin-1
};

QByteArray syncSafe(quint32 size)
{
    const char bytes[4] = {char((size >> 21) & 0x7F), char((size >> 14) & 0x7F), char((size >> 7) & 0x7F),
                           char(size & 0x7F)};
    return QByteArray(bytes, 4);
}

QByteArray frame(const char* id, const QByteArray& body)
{
    char size[4];
    qToBigEndian<quint32>(quint32(body.size()), size);
    return QByteArray(id) + QByteArray(size, 4) + QByteArray(2, '\0') + body;
}

// An ID3v2.3 APIC frame: Latin-1 text, the MIME type, the picture type, the description.
QByteArray apic(const Picture& picture, const QByteArray& data)
{
    return frame("APIC", QByteArray(1, '\0') + picture.mimeType + QByteArray(1, '\0') + char(picture.type)
                             + picture.description + QByteArray(1, '\0') + data);
}

// The ASF file with one more attribute in its header's metadata library (a metadata
// library object of its own at the end of the header extension), every size that counts
// it made to agree, as Windows Media's writer stores large attributes.
QByteArray withLibraryAttribute(QByteArray file, const QString& name, const QByteArray& value)
{
    const QByteArray extensionId = QByteArray::fromHex("b503bf5f2ea9cf118ee300c00c205365");
    const QByteArray propertiesId = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    const QByteArray libraryId = QByteArray::fromHex("941c23449894d149a1411d134e457054");
    auto little = [](quint64 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * i)));
        return out;
    };
    auto read = [&](qsizetype at, int bytes) {
        quint64 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | quint8(file[at + i]);
        return value;
    };
    QByteArray nameBytes;
    for (const QChar c : name)
        nameBytes += little(c.unicode(), 2);
    nameBytes += little(0, 2);
    const QByteArray record = little(0, 2) + little(0, 2) + little(quint64(nameBytes.size()), 2) + little(1, 2)
        + little(quint64(value.size()), 4) + nameBytes + value;
    const QByteArray library = libraryId + little(quint64(24 + 2 + record.size()), 8) + little(1, 2) + record;

    const qsizetype headerSize = qsizetype(read(16, 8));
    qsizetype extensionAt = -1;
    qsizetype propertiesAt = -1;
    for (qsizetype at = 30; at + 24 <= headerSize; at += qsizetype(read(at + 16, 8))) {
        if (file.mid(at, 16) == extensionId)
            extensionAt = at;
        if (file.mid(at, 16) == propertiesId)
            propertiesAt = at;
    }
    if (extensionAt < 0 || propertiesAt < 0)
        return {};
    const qsizetype extensionSize = qsizetype(read(extensionAt + 16, 8));
    const quint64 grow = quint64(library.size());
    file.insert(extensionAt + extensionSize, library);
    file.replace(extensionAt + 16, 8, little(quint64(extensionSize) + grow, 8));
    file.replace(extensionAt + 42, 4, little(read(extensionAt + 42, 4) + grow, 4));
    file.replace(16, 8, little(quint64(headerSize) + grow, 8));
    file.replace(propertiesAt + 40, 8, little(read(propertiesAt + 40, 8) + grow, 8));
    return file;
}

QByteArray id3v23(const QByteArray& frames)
{
    return QByteArray("ID3\x03\x00\x00", 6) + syncSafe(quint32(frames.size())) + frames;
}

} // namespace

Q_DECLARE_METATYPE(QList<Picture>)

class EngineCoverTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    EngineHarness m_engine;
    const QString m_profile = QStringLiteral("Rizoze VOZ Medium CBR");

    QString picture(const QString& name) const { return m_dir.filePath("pictures/" + name); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An MP3 of the tone with a title and these pictures in its ID3v2.3 tag.
    QString songWith(const QString& name, const QList<Picture>& pictures) const
    {
        QByteArray frames = frame("TIT2", QByteArray(1, '\0') + kTitle.toLatin1());
        for (const Picture& p : pictures)
            frames += apic(p, readWholeFile(picture(p.file)));
        writeWholeFile(path(name), id3v23(frames) + readWholeFile(path("tone.mp3")));
        return path(name);
    }

    RunResult encode(const QString& source, const QString& output, const RunOptions& options = {}) const
    {
        RunOptions sound = options;
        sound.videoSource = false;
        auto encoder = m_engine.makeEncoder();
        return encodeFile(*encoder, source, output, m_engine.profile(m_profile), sound);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath("pictures"));
        // The sound with no tag of its own: the tests put theirs in front.
        makeWithFfmpeg({"-f", "lavfi", "-i", "sine=f=440:r=44100:d=3", "-ac", "2", "-c:a", "libmp3lame",
                        "-id3v2_version", "0", "-write_xing", "0", path("tone.mp3")});
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc=s=160x120:d=1", "-frames:v", "1", "-q:v", "3", picture("cover.jpg")});
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc=s=96x96:d=1", "-frames:v", "1", picture("cover.png")});
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc=s=80x80:d=1", "-frames:v", "1", "-q:v", "5", picture("back.jpg")});
        // A photo-sized cover: about 100 KB.
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=1200x1200:d=1", "-frames:v", "1", "-q:v", "1", picture("photo.jpg")});
        // Noise does not compress: about 270 KB, more than the extended content description
        // can hold, and about 1.2 MB, more than a cover may be.
        QRandomGenerator noise(21);
        for (const auto& [name, size] : {std::pair{"large.png", 300}, std::pair{"huge.png", 640}}) {
            QImage image(size, size, QImage::Format_RGB888);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x)
                    image.setPixel(x, y, noise.generate() & 0xFFFFFF);
            }
            QVERIFY(image.save(picture(name), "PNG"));
        }
        QVERIFY(QFileInfo(picture("large.png")).size() > 65535);
        QVERIFY(QFileInfo(picture("large.png")).size() < 1024 * 1024);
        QVERIFY(QFileInfo(picture("huge.png")).size() > 1024 * 1024);
        const QByteArray jpeg = readWholeFile(picture("cover.jpg"));
        writeWholeFile(picture("cut.jpg"), jpeg.left(jpeg.size() * 2 / 3));
        const QByteArray png = readWholeFile(picture("cover.png"));
        writeWholeFile(picture("cut.png"), png.left(png.size() - 20));
        QByteArray bytes(4000, '\0');
        for (char& c : bytes)
            c = char(noise.bounded(256));
        writeWholeFile(picture("noise.jpg"), bytes);
        writeWholeFile(picture("text.png"), QByteArray("not a picture at all\n").repeated(50));
    }

    void outputCarriesTheCover_data()
    {
        QTest::addColumn<QList<Picture>>("pictures");
        // The picture expected in the output: its index in pictures, -1 for none.
        QTest::addColumn<int>("carried");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("typeName");  // as ffprobe names the picture type
        const Picture front{"cover.jpg", "image/jpeg", 3, "Front"};
        const Picture png{"cover.png", "image/png", 3, "Album art"};
        const Picture back{"back.jpg", "image/jpeg", 4, "Back"};
        QTest::newRow("JPEG front cover") << QList<Picture>{front} << 0 << "image/jpeg" << "Cover (front)";
        QTest::newRow("PNG front cover") << QList<Picture>{png} << 0 << "image/png" << "Cover (front)";
        QTest::newRow("back cover alone") << QList<Picture>{back} << 0 << "image/jpeg" << "Cover (back)";
        QTest::newRow("the front cover of several") << QList<Picture>{back, front} << 1 << "image/jpeg"
                                                    << "Cover (front)";
        QTest::newRow("the first of several without a front cover")
            << QList<Picture>{Picture{"cover.png", "image/png", 18, "Illustration"}, back} << 0 << "image/png"
            << "Illustration";
        // The picture's own bytes tell its kind.
        QTest::newRow("PNG named as JPEG") << QList<Picture>{Picture{"cover.png", "image/jpeg", 3, ""}} << 0
                                           << "image/png" << "Cover (front)";
        // A frame that names no MIME type at all, as some taggers write it.
        QTest::newRow("JPEG without a MIME type") << QList<Picture>{Picture{"cover.jpg", "", 3, "Front"}} << 0
                                                  << "image/jpeg" << "Cover (front)";
        QTest::newRow("front cover without a MIME type, beside a back cover")
            << QList<Picture>{Picture{"back.jpg", "image/jpeg", 4, "Back"}, Picture{"cover.png", "", 3, ""}} << 1
            << "image/png" << "Cover (front)";
        QTest::newRow("truncated JPEG") << QList<Picture>{Picture{"cut.jpg", "image/jpeg", 3, ""}} << -1 << "" << "";
        QTest::newRow("truncated PNG") << QList<Picture>{Picture{"cut.png", "image/png", 3, ""}} << -1 << "" << "";
        QTest::newRow("noise as JPEG") << QList<Picture>{Picture{"noise.jpg", "image/jpeg", 3, ""}} << -1 << "" << "";
        QTest::newRow("text as PNG") << QList<Picture>{Picture{"text.png", "image/png", 3, ""}} << -1 << "" << "";
        QTest::newRow("over 1 MiB") << QList<Picture>{Picture{"huge.png", "image/png", 3, ""}} << -1 << "" << "";
        QTest::newRow("a bad front cover beside a good picture")
            << QList<Picture>{Picture{"cut.jpg", "image/jpeg", 3, ""}, Picture{"cover.png", "image/png", 4, "B"}} << 1
            << "image/png" << "Cover (back)";
    }

    void outputCarriesTheCover()
    {
        QFETCH(QList<Picture>, pictures);
        QFETCH(int, carried);
        QFETCH(QString, mimeType);
        QFETCH(QString, typeName);
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
        const QString source = songWith(tag + ".mp3", pictures);
        const QString output = path(tag + ".wma");
        const RunResult run = encode(source, output);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));
        QCOMPARE(run.final.bytesWritten, QFileInfo(output).size());

        // The sound and the tags, whatever became of the pictures.
        QCOMPARE(decodeErrors(output), QString());
        const MediaFacts facts = probeMedia(output);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.audio);
        QVERIFY(qAbs(facts.duration - 3.0) < 0.2);
        QCOMPARE(probeTags(output).format.value("title"), kTitle);
        const AsfLayout layout = readAsfLayout(output);
        QVERIFY2(layout.error.isEmpty(), qPrintable(layout.error));
        const GstreamerReading gstreamer = readWithGstreamer(output, 1);
        QVERIFY2(gstreamer.error.isEmpty(), qPrintable(gstreamer.error));

        QList<AsfAttribute> found;
        for (const AsfAttribute& attribute : layout.attributes) {
            if (attribute.name == "WM/Picture")
                found.append(attribute);
        }
        if (carried < 0) {
            QCOMPARE(found.size(), 0);
            QCOMPARE(attachedPicture(output), QByteArray());
            QCOMPARE(mediaInfoField(output, "General;%Cover%"), QString());
            return;
        }
        const Picture& expected = pictures[carried];
        const QByteArray data = readWholeFile(picture(expected.file));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].object, QString("extended"));
        QCOMPARE(found[0].type, 1);  // an array of bytes
        QVERIFY(found[0].value == wmPictureValue(expected.type, mimeType, expected.description, data));

        QVERIFY(attachedPicture(output) == data);
        const QMap<QString, QString> tags = attachedPictureTags(output);
        QCOMPARE(tags.value("comment"), typeName);
        QCOMPARE(tags.value("title"), QString::fromLatin1(expected.description));
        QVERIFY2(gstreamer.tags.contains(QString("image: buffer of %1 bytes, type: %2").arg(data.size()).arg(mimeType)),
                 qPrintable(gstreamer.tags));
        QCOMPARE(mediaInfoField(output, "General;%Cover%"), QString("Y"));
    }

    // A cover too large for the extended content description (65,535 bytes), the one place
    // where FFmpeg, GStreamer and MediaInfo look, is scaled to fit the handheld's screen
    // (320 pixels at most on its longest side) and coded as JPEG until it fits there; its
    // type and description stay.
    void largeCoverIsFittedWhereEveryReaderLooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("longestSide");   // of the fitted picture; 0: 320 or less
        QTest::newRow("PNG of noise, 270 KB") << "large.png" << 0;
        QTest::newRow("JPEG photo, 1200 px") << "photo.jpg" << 320;
    }
    void largeCoverIsFittedWhereEveryReaderLooks()
    {
        QFETCH(QString, file);
        QFETCH(int, longestSide);
        const Picture large{file, file.endsWith(".png") ? "image/png" : "image/jpeg", 3, "Large"};
        QVERIFY(QFileInfo(picture(file)).size() > 65535);
        const QString output = path("large-" + file + ".wma");
        const RunResult run = encode(songWith("large.mp3", {large}), output);
        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        QCOMPARE(decodeErrors(output), QString());
        const AsfLayout layout = readAsfLayout(output);
        QVERIFY2(layout.error.isEmpty(), qPrintable(layout.error));
        QList<AsfAttribute> found;
        for (const AsfAttribute& attribute : layout.attributes) {
            if (attribute.name == "WM/Picture")
                found.append(attribute);
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].object, QString("extended"));
        const QByteArray fitted = attachedPicture(output);
        QVERIFY(found[0].value == wmPictureValue(3, "image/jpeg", "Large", fitted));
        const QImage shown = QImage::fromData(fitted, "JPEG");
        QVERIFY(!shown.isNull());
        const int side = std::max(shown.width(), shown.height());
        QVERIFY2(longestSide ? side == longestSide : side <= 320, qPrintable(QString::number(side)));
        QCOMPARE(attachedPictureTags(output).value("title"), QString("Large"));
        const GstreamerReading gstreamer = readWithGstreamer(output, 1);
        QVERIFY2(gstreamer.error.isEmpty(), qPrintable(gstreamer.error));
        QCOMPARE(mediaInfoField(output, "General;%Cover%"), QString("Y"));
    }

    // Windows Media keeps a picture over 64 KB in its header's metadata library, which
    // FFmpeg's reader passes over: such a source's cover is carried all the same.
    void wmaCoverInTheMetadataLibraryIsCarried()
    {
        const QString plain = path("library-plain.wma");
        QVERIFY(encode(path("tone.mp3"), plain).lastError.isEmpty());
        const QByteArray photo = readWholeFile(picture("photo.jpg"));
        const QString source = path("library.wma");
        writeWholeFile(source, withLibraryAttribute(readWholeFile(plain), "WM/Picture",
                                                    wmPictureValue(3, "image/jpeg", "Front", photo)));
        QCOMPARE(readAsfLayout(source).error, QString());
        QCOMPARE(attachedPicture(source), QByteArray());   // as FFmpeg reads it: no cover

        const QString output = path("library-again.wma");
        const RunResult run = encode(source, output);
        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        const QImage shown = QImage::fromData(attachedPicture(output), "JPEG");
        QCOMPARE(shown.size(), QSize(320, 320));
        QCOMPARE(attachedPictureTags(output).value("title"), QString("Front"));
    }

    // A Windows Media source hands its WM/Picture on in the same way.
    void wmaCoverIsCarriedAgain()
    {
        const Picture png{"cover.png", "image/png", 3, "Album art"};
        const QString first = path("first.wma");
        const QString second = path("second.wma");
        QVERIFY(encode(songWith("again.mp3", {png}), first).lastError.isEmpty());
        const RunResult run = encode(first, second);
        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        QVERIFY(attachedPicture(second) == readWholeFile(picture("cover.png")));
        QCOMPARE(attachedPictureTags(second).value("title"), QString("Album art"));
        QCOMPARE(readAsfLayout(second).error, QString());
    }

    void trimmedNormalisedFileKeepsTheCover()
    {
        const QString output = path("trimmed.wma");
        RunOptions options;
        options.markIn = 500;
        options.markOut = 2000;
        options.audioPrePass = true;
        const RunResult run = encode(songWith("trimmed.mp3", {Picture{"cover.jpg", "image/jpeg", 3, "Front"}}), output,
                                     options);
        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        QVERIFY(attachedPicture(output) == readWholeFile(picture("cover.jpg")));
        const MediaFacts facts = probeMedia(output);
        QVERIFY2(qAbs(facts.duration - 1.5) < 0.2, qPrintable(QString::number(facts.duration)));
        QCOMPARE(readAsfLayout(output).error, QString());
    }

    // The file is written whole first; a cover that then cannot be added (here the file
    // with it would pass the process's file-size limit, as a full disk would stop it)
    // leaves the file as it was, without the cover, and nothing beside it.
    void coverThatCannotBeWrittenLeavesTheFileWithoutIt()
    {
        const Picture front{"cover.jpg", "image/jpeg", 3, "Front"};
        const QString source = songWith("limited.mp3", {front});
        QTemporaryDir folder;
        const RunResult whole = encode(source, folder.filePath("whole.wma"));
        QVERIFY2(whole.lastError.isEmpty(), qPrintable(whole.lastError));
        const qint64 withCover = QFileInfo(folder.filePath("whole.wma")).size();

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit limited = original;
        limited.rlim_cur = rlim_t(withCover - 1);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const QString output = folder.filePath("limited.wma");
        const RunResult run = encode(source, output);
        setrlimit(RLIMIT_FSIZE, &original);

        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        QCOMPARE(run.events, kFullCycle);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"limited.wma", "whole.wma"}));
        QCOMPARE(run.final.bytesWritten, QFileInfo(output).size());
        QVERIFY(QFileInfo(output).size() < withCover);
        QCOMPARE(decodeErrors(output), QString());
        QCOMPARE(attachedPicture(output), QByteArray());
        QCOMPARE(probeTags(output).format.value("title"), kTitle);
        QCOMPARE(readAsfLayout(output).error, QString());
    }
};

QTEST_GUILESS_MAIN(EngineCoverTest)
#include "tst_engine_cover.moc"
