// The cover's pieces on their own: which bytes count as a whole JPEG or PNG picture, and
// the ASF header grown by a WM/Picture, written before the rest of a file made by the
// ffmpeg program and read back by ffprobe and by the ASF layout.
#include "AsfPicture.h"
#include "CoverPicture.h"
#include "OutputReaders.h"
#include "helpers/FfmpegRunner.h"
#include "helpers/TestFiles.h"
#include "helpers/MediaCheck.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace moratest;
using moraengine::CoverPicture;

namespace {

// A view, not a copy: the array must outlive the span and stay unmodified. A temporary argument
// lasts until the end of the full expression, which is enough for a direct call.
std::span<const uint8_t> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
}

void makeWithFfmpeg(const QStringList& arguments)
{
    // A failure is thrown because QVERIFY would only return from this helper, and initTestCase
    // would go on without the file.
    const ProgramRun run = runFfmpeg(arguments);
    if (!run.ok)
        throw std::runtime_error("ffmpeg failed: " + run.err.toStdString());
}

// The type is fixed to the front cover, which is why the tests expect type 3 in the written value.
CoverPicture coverOf(const QByteArray& data, const char* mimeType, const std::string& description = "")
{
    CoverPicture cover;
    cover.mimeType = mimeType;
    cover.type = moraengine::kFrontCover;
    cover.description = description;
    cover.data.assign(data.begin(), data.end());
    return cover;
}

QByteArray asBytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

qint64 headerSizeOf(const QByteArray& file)
{
    // An ASF header object starts with a 16-byte identifier, then its size as 64 bits,
    // little-endian, which counts these 24 bytes too. The file must hold at least those 24 bytes.
    return qFromLittleEndian<qint64>(file.constData() + 16);
}

} // namespace

class CoverPictureTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // These four are filled once in initTestCase and only read afterwards; a test that needs
    // damaged bytes changes its own copy.
    QByteArray m_jpeg;
    QByteArray m_png;
    QByteArray m_tagged;    // an ASF file with tags, as FFmpeg's muxer writes one
    QByteArray m_untagged;  // one without: no extended content description

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The file's header grown by the cover, then the rest of the file as it was.
    QString rewritten(const QByteArray& file, const CoverPicture& cover, const QString& name) const
    {
        const qint64 header = headerSizeOf(file);
        // The function sees the header alone, so the number of bytes that follow it is passed
        // separately. When it makes no header, the result is an empty path and no file is written.
        const auto grown = moraengine::headerWithPicture(bytesOf(file.left(header)), quint64(file.size() - header), cover);
        if (!grown)
            return {};
        writeWholeFile(path(name), asBytes(*grown) + file.mid(header));
        return path(name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc=s=120x90:d=1", "-frames:v", "1", path("p.jpg")});
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc=s=64x48:d=1", "-frames:v", "1", path("p.png")});
        makeWithFfmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "wmav2", "-metadata", "title=Tagged", path("t.wma")});
        // Bit-exact output and dropped metadata keep the muxer from adding tags of its own, such
        // as the encoder's name. The size check in headerTakesThePicture counts on this file
        // having no extended content description.
        makeWithFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=160x120:d=1", "-f", "lavfi", "-i", "sine=d=1", "-c:v", "wmv2",
                        "-c:a", "wmav2", "-fflags", "+bitexact", "-map_metadata", "-1", "-f", "asf", path("u.wmv")});
        // Qt Test calls initTestCase before the _data functions, so their rows can be built from
        // these bytes.
        m_jpeg = readWholeFile(path("p.jpg"));
        m_png = readWholeFile(path("p.png"));
        m_tagged = readWholeFile(path("t.wma"));
        m_untagged = readWholeFile(path("u.wmv"));
    }

    void wholePictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<bool>("png");
        QTest::newRow("JPEG") << m_jpeg << true << false;
        QTest::newRow("PNG") << m_png << false << true;
        // What some writers leave after the end of a picture.
        QTest::newRow("JPEG padded after its end") << m_jpeg + QByteArray(64, '\0') << true << false;
        QTest::newRow("PNG with bytes after its end") << m_png + QByteArray(16, '\0') << false << true;
        for (int eighth = 1; eighth < 8; ++eighth) {
            // A cut picture still has a valid start, so looking at the first bytes is not enough
            // to pass these rows.
            QTest::addRow("JPEG cut at %d/8", eighth) << m_jpeg.left(m_jpeg.size() * eighth / 8) << false << false;
            QTest::addRow("PNG cut at %d/8", eighth) << m_png.left(m_png.size() * eighth / 8) << false << false;
        }
        // This splits the two-byte end marker; in the PNG below, the last byte lost belongs to the
        // final chunk's checksum.
        QTest::newRow("JPEG without its last byte") << m_jpeg.chopped(1) << false << false;
        QTest::newRow("PNG without its last byte") << m_png.chopped(1) << false << false;
        QByteArray flipped = m_png;
        // Length, signature and end stay right, so a check of these alone would accept the
        // picture.
        flipped[flipped.size() / 2] = char(~flipped[flipped.size() / 2]);
        QTest::newRow("PNG with a damaged byte") << flipped << false << false;
        QTest::newRow("JPEG's start alone") << m_jpeg.left(2) << false << false;
        QTest::newRow("PNG's signature alone") << m_png.left(8) << false << false;
        QTest::newRow("text") << QByteArray("a picture of the band").repeated(20) << false << false;
        QTest::newRow("nothing") << QByteArray() << false << false;
    }

    void wholePictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, jpeg);
        QFETCH(bool, png);
        // Both checks run on every row, so a whole picture of one kind must also be refused as the
        // other.
        QCOMPARE(moraengine::isWholeJpeg(bytesOf(bytes)), jpeg);
        QCOMPARE(moraengine::isWholePng(bytesOf(bytes)), png);
    }

    void pictureTypesByName()
    {
        QCOMPARE(moraengine::pictureTypeNamed("Cover (front)"), 3);
        QCOMPARE(moraengine::pictureTypeNamed("Cover (back)"), 4);
        QCOMPARE(moraengine::pictureTypeNamed("Publisher/Studio logotype"), 20);
        QCOMPARE(moraengine::pictureTypeNamed("Other"), 0);
        QCOMPARE(moraengine::pictureTypeNamed(""), 0);
        // Names match by exact case; an unknown or empty name gives 0, the same number as "Other".
        QCOMPARE(moraengine::pictureTypeNamed("cover (front)"), 0);
    }

    void headerTakesThePicture_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("description");
        QTest::newRow("tagged, JPEG") << m_tagged << m_jpeg << "image/jpeg" << "Front";
        QTest::newRow("untagged video, PNG") << m_untagged << m_png << "image/png" << "";
        // Beyond the basic plane: a pair of UTF-16 units.
        QTest::newRow("description in several scripts") << m_tagged << m_png << "image/png"
                                                        << QString::fromUtf8("Café Ω – Пирог 🎵");
    }

    void headerTakesThePicture()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, picture);
        QFETCH(QString, mimeType);
        QFETCH(QString, description);
        // The row's name becomes the file name, so rows do not overwrite each other's output.
        const QString out = rewritten(file, coverOf(picture, qPrintable(mimeType), description.toStdString()),
                                      QString(QTest::currentDataTag()).replace(' ', '_') + ".asf");
        QVERIFY(!out.isEmpty());
        const AsfLayout layout = readAsfLayout(out);
        QVERIFY2(layout.error.isEmpty(), qPrintable(layout.error));
        const QByteArray value = wmPictureValue(3, mimeType, description, picture);
        // The attribute takes 2 bytes for the name's length, 22 for "WM/Picture" in UTF-16 with
        // its closing zero (11 units of 2), 2 for the value's type and 2 for its length. A value
        // of 5000 bytes thus adds 5028 to the tagged header and 5054 to the untagged one.
        QCOMPARE(layout.headerSize, headerSizeOf(file) + 2 + 22 + 2 + 2 + value.size()
                                        + (file == m_untagged ? 24 + 2 : 0));  // a new object's header and count
        QList<AsfAttribute> pictures;
        for (const AsfAttribute& attribute : layout.attributes) {
            if (attribute.name == "WM/Picture")
                pictures.append(attribute);
        }
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].object, QString("extended"));
        QVERIFY(pictures[0].value == value);
        // Everything after the header is the file's as it was.
        QVERIFY(readWholeFile(out).mid(layout.headerSize) == file.mid(headerSizeOf(file)));
        QCOMPARE(decodeErrors(out), QString());
        QVERIFY(attachedPicture(out) == picture);
        // For the row without a description, a missing title gives a null string, which compares
        // equal to the empty one.
        QCOMPARE(attachedPictureTags(out).value("title"), description);
    }

    void largePictureGoesIntoTheLibrary()
    {
        QByteArray large = m_png;
        // A PNG may carry chunks a reader skips; this one's length puts the value past 64 KiB.
        const QByteArray filler(70000, 'x');
        // A PNG chunk is a big-endian length of the data alone, a four-letter type, the data and
        // four checksum bytes: 70,012 bytes here. The small first letter of the type marks the
        // chunk as one that decoders may skip.
        const QByteArray chunk = [&] {
            QByteArray c(4, '\0');
            qToBigEndian<quint32>(quint32(filler.size()), c.data());
            return c + "zzZz" + filler + QByteArray(4, '\0');
        }();
        // The signature takes 8 bytes and the header chunk 25: 4 for length, 4 for type, 13 of
        // data and 4 of checksum. The header chunk has to stay first.
        large.insert(33, chunk);  // after the signature and the header chunk
        const QString out = rewritten(m_untagged, coverOf(large, "image/png"), "large.asf");
        QVERIFY(!out.isEmpty());
        const AsfLayout layout = readAsfLayout(out);
        QVERIFY2(layout.error.isEmpty(), qPrintable(layout.error));
        // The source has no attributes, so the picture must be the only one, with no second copy
        // in the extended content description.
        QCOMPARE(layout.attributes.size(), 1);
        // The extended content description stores a value's length in 16 bits, at most 65,535; the
        // metadata library has 32 bits for it.
        QCOMPARE(layout.attributes[0].object, QString("library"));
        QCOMPARE(layout.attributes[0].name, QString("WM/Picture"));
        QVERIFY(layout.attributes[0].value == wmPictureValue(3, "image/png", "", large));
        QCOMPARE(decodeErrors(out), QString());
    }

    // Bytes that are not a whole header the ASF format allows: nothing is made of them.
    void malformedHeadersAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<quint64>("after");
        const QByteArray header = m_tagged.left(headerSizeOf(m_tagged));
        const quint64 after = quint64(m_tagged.size() - header.size());
        // The size field still names the full length, ten bytes more than are passed.
        QTest::newRow("cut short") << header.chopped(10) << after;
        QByteArray counted = header;
        // The object count is a 32-bit number at offset 24, after identifier and size; this is its
        // low byte.
        counted[24] = char(counted[24] + 1);
        QTest::newRow("one object more counted") << counted << after;
        QByteArray sized = header;
        // The low byte of the header's own size, which now claims one byte more than there is.
        sized[16] = char(sized[16] + 1);
        QTest::newRow("a size beyond its bytes") << sized << after;
        QByteArray inner = header;
        // The first object starts at 30, after the header's identifier (16), size (8), object
        // count (4) and two reserved bytes. Its size lies at 16 to 23 within it, so a 1 in the
        // last byte means at least 2^56 bytes.
        inner[30 + 23] = char(0x01);  // the high byte of the first object's size
        QTest::newRow("an object beyond the header") << inner << after;
        QByteArray other = header;
        other[0] = char(other[0] ^ 1);
        QTest::newRow("not a header object") << other << after;
        // Too short even for the size field, so the length has to be checked before anything is
        // read.
        QTest::newRow("nothing") << QByteArray() << quint64(0);
    }

    void malformedHeadersAreLeftAlone()
    {
        QFETCH(QByteArray, header);
        QFETCH(quint64, after);
        // The cover is a whole JPEG, so a refusal can only come from the header.
        QVERIFY(!moraengine::headerWithPicture(bytesOf(header), after, coverOf(m_jpeg, "image/jpeg")));
    }
};

QTEST_GUILESS_MAIN(CoverPictureTest)
#include "tst_cover_picture.moc"
