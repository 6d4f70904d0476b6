#pragma once

// The tags of a media file as another reader decodes them (the ffprobe program), and
// tagged inputs made with the ffmpeg program.

#include <QMap>
#include <QString>
#include <QStringList>

namespace moratest {

struct ProbedTags {
    bool readable = false;
    QString error;
    QMap<QString, QString> format;  // the container's tags, under ffprobe's names
    QStringList streams;            // the kinds of the streams, in order: "audio", "video" ...
};

ProbedTags probeTags(const QString& path);

// Runs the ffmpeg program with these arguments; throws std::runtime_error with its
// messages when it fails.
void makeWithFfmpeg(const QStringList& arguments);

} // namespace moratest
