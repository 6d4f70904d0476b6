/*
 * Turns the JSON, raw pixels and messages of ffprobe and ffmpeg into values a test can compare.
 * pictureAt calls probeMedia first to learn the frame size, and the two sound measures search
 * ffmpeg's error stream for a figure. A failed run comes back as a value, such as unreadable
 * facts, a null image or -1000, not as an exception.
 */
#include "MediaCheck.h"

#include "helpers/FfmpegRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace moratest {
namespace {

// "30000/1001" gives about 29.97. Text without exactly one slash, or with a zero denominator such
// as "0/0", gives 0.
double rateOf(const QString& fraction)
{
    const QStringList parts = fraction.split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[1].toDouble() == 0.0)
        return 0.0;
    return parts[0].toDouble() / parts[1].toDouble();
}

} // namespace

MediaFacts probeMedia(const QString& path)
{
    MediaFacts facts;
    const ProgramRun probe = runProgram(
        QStringLiteral("ffprobe"),
        {"-v", "error", "-count_frames", "-show_entries",
         "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,nb_read_frames:"
         "format=duration,size",
         "-of", "json", path});
    if (!probe.ok) {
        facts.error = QString::fromUtf8(probe.err);
        return facts;
    }
    const QJsonObject root = QJsonDocument::fromJson(probe.out).object();
    const QJsonObject format = root.value("format").toObject();
    // ffprobe writes duration and size as JSON strings, so they are converted from text, while
    // width and height are JSON numbers.
    facts.duration = format.value("duration").toString().toDouble();
    facts.size = format.value("size").toString().toLongLong();
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        StreamFacts s;
        s.codec = stream.value("codec_name").toString();
        s.width = stream.value("width").toInt();
        s.height = stream.value("height").toInt();
        s.frameRate = rateOf(stream.value("r_frame_rate").toString());
        s.sampleRate = stream.value("sample_rate").toString().toInt();
        s.channels = stream.value("channels").toInt();
        s.frames = stream.value("nb_read_frames").toString().toLongLong();
        // The first stream of each kind wins; later ones, and kinds such as subtitles, are passed
        // over.
        if (stream.value("codec_type").toString() == "video" && !facts.video)
            facts.video = s;
        else if (stream.value("codec_type").toString() == "audio" && !facts.audio)
            facts.audio = s;
    }
    facts.readable = true;
    return facts;
}

QString decodeErrors(const QString& path)
{
    const ProgramRun decode = runFfmpeg({"-i", path, "-f", "null", "-"});
    if (!decode.ok)
        return QStringLiteral("ffmpeg could not decode the file: ") + QString::fromUtf8(decode.err);
    return QString::fromUtf8(decode.err).trimmed();
}

QImage pictureAt(const QString& path, double seconds)
{
    const MediaFacts facts = probeMedia(path);
    if (!facts.video || facts.video->width <= 0 || facts.video->height <= 0)
        return {};
    const ProgramRun grab = runFfmpeg(
        {"-ss", QString::number(seconds), "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    const int width = facts.video->width;
    const int height = facts.video->height;
    // rgb24 takes 3 bytes a pixel, so a 320x240 picture must be exactly 230400 bytes. A moment
    // past the end gives no picture and is turned away here.
    if (!grab.ok || grab.out.size() != qsizetype(width) * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    // Copied row by row because QImage pads each line to a multiple of 4 bytes and the raw picture
    // does not: at width 322, 966 bytes go into a 968-byte line.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), grab.out.constData() + qsizetype(y) * width * 3, size_t(width) * 3);
    return image;
}

double peakDecibels(const QString& path)
{
    // volumedetect reports at the info level, which runFfmpeg's quiet setting would hide.
    const ProgramRun detect = runProgram(
        QStringLiteral("ffmpeg"), {"-nostdin", "-v", "info", "-i", path, "-af", "volumedetect", "-vn", "-f", "null", "-"});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+|-inf) dB")).match(QString::fromUtf8(detect.err));
    // Silence and a missing figure, as when there is no sound stream, give the same -1000.
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-inf"))
        return -1000.0;
    return match.captured(1).toDouble();
}

double integratedLoudness(const QString& path)
{
    const ProgramRun measured = runProgram(
        QStringLiteral("ffmpeg"), {"-nostdin", "-v", "info", "-i", path, "-af", "ebur128", "-vn", "-f", "null", "-"});
    // The summary at the end: "Integrated loudness: I: -14.1 LUFS".
    const QString text = QString::fromUtf8(measured.err);
    // ebur128 also prints running "I:" values while it measures, so the search starts at the last
    // summary heading.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("I:\\s+(-?[0-9.]+) LUFS"))
                                              .match(text, text.lastIndexOf(QLatin1String("Integrated loudness")));
    return match.hasMatch() ? match.captured(1).toDouble() : -1000.0;
}

} // namespace moratest
