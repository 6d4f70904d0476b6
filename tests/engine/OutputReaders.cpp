#include "OutputReaders.h"

#include "helpers/FfmpegRunner.h"
#include "helpers/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <QtEndian>


namespace moratest {
namespace {

// The GUIDs as the ASF format's documents write them.
const QUuid kHeader(QStringLiteral("{75B22630-668E-11CF-A6D9-00AA0062CE6C}"));
const QUuid kData(QStringLiteral("{75B22636-668E-11CF-A6D9-00AA0062CE6C}"));
const QUuid kFileProperties(QStringLiteral("{8CABDCA1-A947-11CF-8EE4-00C00C205365}"));
const QUuid kHeaderExtension(QStringLiteral("{5FBF03B5-A92E-11CF-8EE3-00C00C205365}"));
const QUuid kExtendedContent(QStringLiteral("{D2D0A440-E307-11D2-97F0-00A0C95EA850}"));
const QUuid kMetadataLibrary(QStringLiteral("{44231C94-9498-49D1-A141-1D134E457054}"));

quint64 little(const QByteArray& bytes, qsizetype at, int count)
{
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// A GUID in the file's byte order: the first three fields little-endian, the rest as is.
QUuid guidAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](int i) { return uchar(bytes[at + i]); };
    return QUuid(uint(little(bytes, at, 4)), ushort(little(bytes, at + 4, 2)), ushort(little(bytes, at + 6, 2)), byte(8),
                 byte(9), byte(10), byte(11), byte(12), byte(13), byte(14), byte(15));
}

QString utf16(const QByteArray& bytes)
{
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QByteArray utf16z(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes + QByteArray(2, '\0');
}

struct Object {
    QUuid id;
    qsizetype at = 0;
    qsizetype size = 0;
};

// The objects that fill bytes [from, to) one after another; false when a size does not fit.
bool objectsIn(const QByteArray& bytes, qsizetype from, qsizetype to, QList<Object>& objects)
{
    while (from < to) {
        if (to - from < 24)
            return false;
        const quint64 size = little(bytes, from + 16, 8);
        if (size < 24 || size > quint64(to - from))
            return false;
        objects.append({guidAt(bytes, from), from, qsizetype(size)});
        from += qsizetype(size);
    }
    return true;
}

QString readExtendedContent(const QByteArray& bytes, const Object& object, QList<AsfAttribute>& attributes)
{
    const qsizetype end = object.at + object.size;
    qsizetype at = object.at + 26;
    const int count = int(little(bytes, object.at + 24, 2));
    for (int i = 0; i < count; ++i) {
        if (end - at < 2)
            return QStringLiteral("a content descriptor runs past its object");
        const qsizetype nameLength = qsizetype(little(bytes, at, 2));
        if (end - at < 2 + nameLength + 4)
            return QStringLiteral("a content descriptor runs past its object");
        AsfAttribute attribute{QStringLiteral("extended"), utf16(bytes.mid(at + 2, nameLength)), 0, {}};
        at += 2 + nameLength;
        attribute.type = int(little(bytes, at, 2));
        const qsizetype valueLength = qsizetype(little(bytes, at + 2, 2));
        at += 4;
        if (end - at < valueLength)
            return QStringLiteral("a content descriptor's value runs past its object");
        attribute.value = bytes.mid(at, valueLength);
        at += valueLength;
        attributes.append(attribute);
    }
    return at == end ? QString() : QStringLiteral("the extended content description has bytes after its descriptors");
}

QString readMetadataLibrary(const QByteArray& bytes, const Object& object, QList<AsfAttribute>& attributes)
{
    const qsizetype end = object.at + object.size;
    qsizetype at = object.at + 26;
    const int count = int(little(bytes, object.at + 24, 2));
    for (int i = 0; i < count; ++i) {
        if (end - at < 12)
            return QStringLiteral("a description record runs past its object");
        const qsizetype nameLength = qsizetype(little(bytes, at + 4, 2));
        const int type = int(little(bytes, at + 6, 2));
        const qsizetype dataLength = qsizetype(little(bytes, at + 8, 4));
        at += 12;
        if (end - at < nameLength + dataLength)
            return QStringLiteral("a description record runs past its object");
        attributes.append({QStringLiteral("library"), utf16(bytes.mid(at, nameLength)), type,
                           bytes.mid(at + nameLength, dataLength)});
        at += nameLength + dataLength;
    }
    return at == end ? QString() : QStringLiteral("the metadata library has bytes after its records");
}

} // namespace

GstreamerReading readWithGstreamer(const QString& path, int streams)
{
    QStringList pipeline{"-t", "filesrc", "location=" + path, "!", "asfdemux", "name=demuxer"};
    for (int i = 0; i < streams; ++i)
        pipeline << "demuxer." << "!" << "queue" << "!" << "decodebin" << "!" << "fakesink";
    const ProgramRun run = runProgram(QStringLiteral("gst-launch-1.0"), pipeline);
    GstreamerReading reading;
    const QString out = QString::fromUtf8(run.out);
    reading.tags = out;
    if (!run.ok || !out.contains(QStringLiteral("Got EOS")) || out.contains(QStringLiteral("ERROR")))
        reading.error = QStringLiteral("gst-launch-1.0 ") + pipeline.join(QLatin1Char(' ')) + QStringLiteral(":\n") + out
            + QString::fromUtf8(run.err);
    return reading;
}

QString mediaInfoField(const QString& path, const QString& inform)
{
    const ProgramRun run = runProgram(QStringLiteral("mediainfo"), {"--Inform=" + inform, path});
    return run.ok ? QString::fromUtf8(run.out).trimmed() : QStringLiteral("mediainfo failed: ") + QString::fromUtf8(run.err);
}

QByteArray attachedPicture(const QString& path)
{
    const ProgramRun probe = runProgram(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries",
                                                                    "stream=index:stream_disposition=attached_pic",
                                                                    "-of", "json", path});
    for (const QJsonValue& value : QJsonDocument::fromJson(probe.out).object().value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream.value("disposition").toObject().value("attached_pic").toInt() != 1)
            continue;
        const QString map = "0:" + QString::number(stream.value("index").toInt());
        const ProgramRun run = runFfmpeg({"-i", path, "-map", map, "-c", "copy", "-f", "image2pipe", "-"});
        return run.ok ? run.out : QByteArray();
    }
    return {};
}

QMap<QString, QString> attachedPictureTags(const QString& path)
{
    const ProgramRun run = runProgram(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries",
                                                                  "stream_tags:stream_disposition=attached_pic", "-of",
                                                                  "json", path});
    QMap<QString, QString> tags;
    for (const QJsonValue& value : QJsonDocument::fromJson(run.out).object().value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream.value("disposition").toObject().value("attached_pic").toInt() != 1)
            continue;
        const QJsonObject found = stream.value("tags").toObject();
        for (auto it = found.begin(); it != found.end(); ++it)
            tags.insert(it.key(), it.value().toString());
    }
    return tags;
}

QMap<QString, StreamSpan> streamSpans(const QString& path)
{
    const ProgramRun run = runProgram(
        QStringLiteral("ffprobe"),
        {"-v", "error", "-show_entries",
         "stream=index,codec_type:stream_disposition=attached_pic:packet=stream_index,pts_time,duration_time", "-of",
         "json", path});
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    QMap<int, QString> kinds;
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream.value("disposition").toObject().value("attached_pic").toInt() != 1)
            kinds.insert(stream.value("index").toInt(), stream.value("codec_type").toString());
    }
    QMap<QString, StreamSpan> spans;
    for (const QJsonValue& value : root.value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        const QString kind = kinds.value(packet.value("stream_index").toInt());
        if (kind.isEmpty())
            continue;
        const double start = packet.value("pts_time").toString().toDouble();
        const double end = start + packet.value("duration_time").toString().toDouble();
        auto found = spans.find(kind);
        if (found == spans.end()) {
            spans.insert(kind, {start, end});
        } else {
            found->start = qMin(found->start, start);
            found->end = qMax(found->end, end);
        }
    }
    return spans;
}

AsfLayout readAsfLayout(const QString& path)
{
    AsfLayout layout;
    const auto failed = [&layout](const QString& error) {
        layout.error = error;
        return layout;
    };
    const QByteArray bytes = readWholeFile(path);
    QList<Object> top;
    if (bytes.size() < 30 || guidAt(bytes, 0) != kHeader)
        return failed(QStringLiteral("no ASF header object"));
    layout.headerSize = qint64(little(bytes, 16, 8));
    if (layout.headerSize < 30 || layout.headerSize > bytes.size())
        return failed(QStringLiteral("the header's size is not within the file"));
    QList<Object> objects;
    if (!objectsIn(bytes, 30, layout.headerSize, objects))
        return failed(QStringLiteral("the header's objects do not fill it"));
    if (quint64(objects.size()) != little(bytes, 24, 4))
        return failed(
            QStringLiteral("the header counts %1 objects and holds %2").arg(little(bytes, 24, 4)).arg(objects.size()));
    if (!objectsIn(bytes, layout.headerSize, bytes.size(), top) || top.isEmpty() || top.front().id != kData)
        return failed(QStringLiteral("the data object does not follow the header"));
    layout.dataObjectAt = top.front().at;
    for (const Object& object : objects) {
        QString error;
        if (object.id == kFileProperties)
            layout.statedFileSize = qint64(little(bytes, object.at + 40, 8));
        if (object.id == kExtendedContent)
            error = readExtendedContent(bytes, object, layout.attributes);
        if (object.id == kHeaderExtension) {
            const qsizetype dataSize = qsizetype(little(bytes, object.at + 42, 4));
            QList<Object> inside;
            if (dataSize != object.size - 46 || !objectsIn(bytes, object.at + 46, object.at + object.size, inside))
                error = QStringLiteral("the header extension's objects do not fill it");
            for (const Object& part : inside) {
                if (error.isEmpty() && part.id == kMetadataLibrary)
                    error = readMetadataLibrary(bytes, part, layout.attributes);
            }
        }
        if (!error.isEmpty())
            return failed(error);
    }
    if (layout.statedFileSize != bytes.size())
        layout.error = QStringLiteral("the file properties state %1 bytes, the file has %2")
                           .arg(layout.statedFileSize)
                           .arg(bytes.size());
    return layout;
}

QByteArray wmPictureValue(int type, const QString& mimeType, const QString& description, const QByteArray& picture)
{
    QByteArray value(1, char(type));
    char length[4];
    qToLittleEndian<quint32>(quint32(picture.size()), length);
    value += QByteArray(length, 4);
    return value + utf16z(mimeType) + utf16z(description) + picture;
}

} // namespace moratest
