/*
 * Runs ffprobe and ffmpeg as child processes and waits for each to end. A failed probe comes back
 * in the result, while a failed ffmpeg run throws.
 */
#include "MediaTags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <stdexcept>

namespace moratest {

ProbedTags probeTags(const QString& path)
{
    ProbedTags result;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags:stream=codec_type", "-of",
                                            "json", path});
    // Also true when ffprobe could not be started; the error text may then be empty, so callers
    // should go by readable, which is set to true only at the end.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        result.error = QString::fromUtf8(probe.readAllStandardError());
        return result;
    }
    // ffprobe reports a damaged header on its error stream and goes on.
    result.error = QString::fromUtf8(probe.readAllStandardError()).trimmed();
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonObject tags = root.value("format").toObject().value("tags").toObject();
    // Missing or malformed JSON gives empty objects, so a file without tags simply adds nothing.
    for (auto it = tags.begin(); it != tags.end(); ++it)
        result.format.insert(it.key(), it.value().toString());
    for (const QJsonValue& stream : root.value("streams").toArray())
        result.streams.append(stream.toObject().value("codec_type").toString());
    result.readable = true;
    return result;
}

// The last of the arguments names the output by ffmpeg's rules; -y overwrites an existing file and
// -nostdin keeps ffmpeg from waiting for input.
void makeWithFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("ffmpeg failed: " + process.readAllStandardError().toStdString()
                                 + " (arguments: " + arguments.join(QLatin1Char(' ')).toStdString() + ")");
}

} // namespace moratest
