#pragma once

// An output as readers other than the engine see it: GStreamer's ASF demuxer, MediaInfo,
// ffprobe's view of its streams and attached picture, and the attributes of its ASF header
// read by the ASF format's published layout, independently of the engine's writer.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace moratest {

struct GstreamerReading {
    QString error;  // empty when the file was demuxed and every stream decoded to its end
    QString tags;   // the tags it found, as gst-launch prints them
};

// Demuxes the file with GStreamer's asfdemux and decodes each of its `streams` sound and
// picture streams to the end.
GstreamerReading readWithGstreamer(const QString& path, int streams);

// One field of MediaInfo's report ("General;%Cover%"), trimmed.
QString mediaInfoField(const QString& path, const QString& inform);

// The bytes of the file's attached picture as ffprobe's library reads it; empty when it
// shows none.
QByteArray attachedPicture(const QString& path);
// ffprobe's tags of the attached picture stream (title, comment), empty when none.
QMap<QString, QString> attachedPictureTags(const QString& path);

// Where each stream's packets begin and end, in seconds ("audio", "video"; an attached
// picture is not a stream of the media).
struct StreamSpan {
    double start = 0.0;
    double end = 0.0;
};
QMap<QString, StreamSpan> streamSpans(const QString& path);

// An attribute of the ASF header: in the extended content description ("extended") or in
// the metadata library of the header extension ("library").
struct AsfAttribute {
    QString object;
    QString name;
    int type = -1;
    QByteArray value;
};

struct AsfLayout {
    QString error;                // empty when the header's sizes all agree
    qint64 headerSize = 0;
    qint64 statedFileSize = 0;    // the file properties' file size
    qint64 dataObjectAt = 0;      // where the data object begins
    QList<AsfAttribute> attributes;
};

AsfLayout readAsfLayout(const QString& path);

// The WM/Picture value as the Windows Media format lays it out.
QByteArray wmPictureValue(int type, const QString& mimeType, const QString& description, const QByteArray& picture);

} // namespace moratest
