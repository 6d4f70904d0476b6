#include "BadTags.h"

#include "helpers/MediaFixtures.h"
#include "helpers/MediaTags.h"

#include "helpers/TestFiles.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace moratest {
namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// ID3v2 sizes of the tag: 7 bits a byte.
QByteArray syncSafe(quint32 value)
{
    QByteArray bytes;
    for (const int shift : {21, 14, 7, 0})
        bytes += char((value >> shift) & 0x7F);
    return bytes;
}

// An ID3v2.3 frame; claimed replaces the true size of the payload when given.
QByteArray id3Frame(const char* id, const QByteArray& payload, qint64 claimed = -1)
{
    return QByteArray(id) + bigEndian32(quint32(claimed >= 0 ? claimed : payload.size())) + QByteArray(2, '\0')
           + payload;
}

QByteArray latin1Text(const QByteArray& bytes)
{
    return QByteArray(1, '\0') + bytes;
}

// UTF-16 with a byte order mark (little-endian), as the code units are given.
QByteArray utf16Units(const QList<char16_t>& units)
{
    QByteArray bytes = QByteArray(1, '\1') + QByteArray("\xFF\xFE", 2);
    for (const char16_t unit : units) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

QByteArray utf16Text(const QString& text)
{
    QList<char16_t> units;
    for (const QChar c : text)
        units.append(c.unicode());
    return utf16Units(units);
}

QByteArray id3Tag(const QList<QByteArray>& frames, qint64 claimed = -1)
{
    const QByteArray body = frames.join();
    return QByteArray("ID3\x03\x00\x00", 6) + syncSafe(quint32(claimed >= 0 ? claimed : body.size())) + body;
}

// Two seconds of MP3 without tags, made once.
QByteArray mp3Sound()
{
    const QString path = fixtureFolder(QStringLiteral("bad-tags-1")) + QStringLiteral("/sound.mp3");
    madeOnce(path, path + QStringLiteral(".part.mp3"), [](const QString& part) {
        makeWithFfmpeg({"-f", "lavfi", "-i", "sine=f=440:r=44100:d=2", "-c:a", "libmp3lame", "-id3v2_version", "0",
                        "-write_xing", "0", part});
    });
    return readWholeFile(path);
}

// A PCM WAV of two seconds of a tone at 22.05 kHz, with a RIFF INFO list of these
// entries (raw bytes, as a Windows program wrote them).
QByteArray wavWithInfo(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    constexpr int kRate = 22050;
    QByteArray samples;
    for (int i = 0; i < 2 * kRate; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / kRate));
        samples += char(value & 0xFF);
        samples += char((value >> 8) & 0xFF);
    }
    QByteArray format;
    format += QByteArray("\x01\x00\x01\x00", 4);  // PCM, one channel
    format += littleEndian32(kRate) + littleEndian32(kRate * 2);
    format += QByteArray("\x02\x00\x10\x00", 4);  // 2 bytes a frame, 16 bits
    QByteArray info("INFO");
    for (const auto& [id, value] : entries) {
        QByteArray padded = value + QByteArray(1, '\0');
        if (padded.size() % 2)
            padded += '\0';
        info += id + littleEndian32(quint32(value.size() + 1)) + padded;
    }
    const QByteArray chunks = "fmt " + littleEndian32(quint32(format.size())) + format + "LIST"
                              + littleEndian32(quint32(info.size())) + info + "data"
                              + littleEndian32(quint32(samples.size())) + samples;
    return "RIFF" + littleEndian32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

const QString kArtist = QStringLiteral("Die Ärzte & Friends");

QByteArray make(const QString& name)
{
    if (name == QLatin1String("longtitle.mp3"))
        return id3Tag({id3Frame("TIT2", latin1Text(QByteArray(70000, 'y'))), id3Frame("TPE1", utf16Text(kArtist))})
               + mp3Sound();
    if (name == QLatin1String("controls.mp3"))
        return id3Tag({id3Frame("TIT2", latin1Text("Nacht\x07\x08lied\x7F\x1B[1m")),
                       id3Frame("TPE1", latin1Text(" \t\x01 ")), id3Frame("TALB", latin1Text("Nachtmusik"))})
               + mp3Sound();
    if (name == QLatin1String("brokenutf16.mp3"))
        return id3Tag({id3Frame("TIT2", utf16Units({u'N', u'a', u'c', u'h', u't', 0xD800, u'l', u'i', u'e', u'd'})),
                       id3Frame("TALB", utf16Units({0xDC00, u'X'})), id3Frame("TPE1", utf16Text(kArtist))})
               + mp3Sound();
    if (name == QLatin1String("duplicated.mp3"))
        return id3Tag({id3Frame("TIT2", latin1Text("First")), id3Frame("TIT2", latin1Text("Second")),
                       id3Frame("TPE1", latin1Text("Artist one")), id3Frame("TPE1", latin1Text("Artist two"))})
               + mp3Sound();
    if (name == QLatin1String("frameoverrun.mp3"))
        return id3Tag({id3Frame("TPE1", utf16Text(kArtist)), id3Frame("TIT2", latin1Text("Title"), 1000000)})
               + mp3Sound();
    if (name == QLatin1String("tagoverrun.mp3"))
        return id3Tag({id3Frame("TPE1", utf16Text(kArtist))}, 0x0FFFFFFF) + mp3Sound();
    if (name == QLatin1String("latin1.wav"))
        return wavWithInfo({{"INAM", "Caf\xE9 \x01X\xFF"}, {"IART", "Die \xC3\x84rzte"}, {"IPRD", "\x93Nacht\x94"}});
    if (name == QLatin1String("duplicated.wav"))
        return wavWithInfo({{"INAM", "First"}, {"IART", "Artist"}, {"INAM", "Second"}});
    throw std::runtime_error("no bad tag input named " + name.toStdString());
}

} // namespace

QList<BadTagInput> badTagInputs()
{
    using Tags = QMap<QString, QString>;
    return {
        // Cut to 8,192 characters; the header stays whole, so the next tag reads right.
        {"longtitle.mp3", false, Tags{{"title", QString(8192, QLatin1Char('y'))}, {"artist", kArtist}}},
        // Control characters removed; a tag of nothing but white space dropped.
        {"controls.mp3", false, Tags{{"title", "Nachtlied[1m"}, {"album", "Nachtmusik"}}},
        // FFmpeg's reader stops a UTF-16 text at a lone surrogate.
        {"brokenutf16.mp3", false, Tags{{"title", "Nacht"}, {"artist", kArtist}}},
        {"duplicated.mp3", false, Tags{{"title", "First"}, {"artist", "Artist one"}}},
        // The frames after an overrunning frame are lost, the sound is not.
        {"frameoverrun.mp3", false, Tags{{"artist", kArtist}}},
        // A tag that claims 256 MB hides the sound from FFmpeg's reader.
        {"tagoverrun.mp3", true, Tags()},
        // Windows-1252 bytes read as such beside UTF-8; control characters removed.
        {"latin1.wav", false, Tags{{"title", "Café Xÿ"}, {"artist", "Die Ärzte"}, {"album", "“Nacht”"}}},
        {"duplicated.wav", false, Tags{{"title", "Second"}, {"artist", "Artist"}}},
    };
}

QString makeBadTagInput(const QString& name, const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + name;
    writeWholeFile(target, make(name));
    return target;
}

} // namespace moratest
