/*
 * Reads a file's container tags and stream kinds from ffprobe's JSON, and runs ffmpeg to make
 * inputs. A failed probe is returned as unreadable with its messages, while a failed ffmpeg run
 * throws.
 */
#include "MediaTags.h"

#include "helpers/FfmpegRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace moratest {

// readable and error can both be set: ffprobe may complain and still exit with 0, so a test that
// wants a file without complaints must check both.
ProbedTags probeTags(const QString& path)
{
    ProbedTags result;
    const ProgramRun probe = runProgram(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries",
                                                                    "format_tags:stream=codec_type", "-of", "json", path});
    if (!probe.ok) {
        result.error = QString::fromUtf8(probe.err);
        return result;
    }
    // ffprobe reports a damaged header on its error stream and goes on.
    result.error = QString::fromUtf8(probe.err).trimmed();
    const QJsonObject root = QJsonDocument::fromJson(probe.out).object();
    const QJsonObject tags = root.value("format").toObject().value("tags").toObject();
    // A file without tags yields an empty object, so the map stays empty and the result is still
    // readable.
    for (auto it = tags.begin(); it != tags.end(); ++it)
        result.format.insert(it.key(), it.value().toString());
    for (const QJsonValue& stream : root.value("streams").toArray())
        result.streams.append(stream.toObject().value("codec_type").toString());
    result.readable = true;
    return result;
}

void makeWithFfmpeg(const QStringList& arguments)
{
    const ProgramRun run = runFfmpeg(arguments);
    if (!run.ok)
        throw std::runtime_error("ffmpeg failed: " + run.err.toStdString()
                                 + " (arguments: " + arguments.join(QLatin1Char(' ')).toStdString() + ")");
}

} // namespace moratest
