/*
 * Turns the text of the entry fields into an engine profile and back. checkFields passes the
 * entries through one Checker, which writes into the result it was given and keeps the first
 * failure; the engine's own check runs last, and only when nothing has failed. The profile in the
 * result is filled in even after a failure, with 0 for numbers that could not be accepted, so
 * callers must test usable() before taking it. fieldsOf goes the other way and writes numbers in
 * the same C locale in which they are read.
 */
#include "ProfileFields.h"

#include "moraengine/ProfileFormat.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace profileeditor {
namespace {

using moraengine::ProfileData;

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = QLocale::c().toInt(text.trimmed(), &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A point or a comma marks the decimals, whatever the user's regional settings say.
std::optional<double> decimalNumber(const QString& text)
{
    // "29,97" is read as 29.97. Since each comma becomes a point, a number with a thousands comma
    // such as "1,234.5" turns into "1.234.5" and is refused.
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(normalised, &ok);
    // A NaN compares false with both limits and would slip through the callers' range tests, so
    // values that are not finite are refused here.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Reads the entries for checkFields and records what is wrong with them. It holds only a
// reference, so the CheckedProfile must outlive it.
class Checker {
public:
    explicit Checker(CheckedProfile& result) : m_result(result) {}

    bool failed() const { return !m_result.usable(); }

    // The first failure wins, so the order of the calls in checkFields decides which field the
    // user is sent to. The problem must not be empty, because failed() goes by that text alone.
    void fail(Field field, const QString& problem)
    {
        if (failed())
            return;
        m_result.field = field;
        m_result.problem = problem;
    }

    // Kbps with at most three decimals, so that it is a whole number of bits per second.
    int kbps(Field field, const QString& text, const QString& what, int low, int high)
    {
        const QString range = QStringLiteral("%1 must be a number of Kbps from %2 to %3.")
                                  .arg(what, QString::number(low), QString::number(high));
        const std::optional<double> value = decimalNumber(text);
        if (!value) {
            fail(field, text.trimmed().isEmpty() ? range : QStringLiteral("\"%1\" is not a number. ").arg(text.trimmed()) + range);
            return 0;
        }
        if (*value < low || *value > high) {
            fail(field, range);
            return 0;
        }
        // Rounded, not truncated, so that a product lying just below a whole number does not lose
        // a bit: 96.5 gives 96500. Decimals beyond the third are rounded away, and the callers'
        // upper limits keep the result well within an int.
        return static_cast<int>(std::lround(*value * 1000.0));
    }

    int pictureSize(Field field, const QString& text, const QString& what)
    {
        const QString range = QStringLiteral("%1 must be a whole number of pixels from %2 to %3.")
                                  .arg(what, QString::number(limits::minPictureSize),
                                       QString::number(limits::maxPictureSize));
        const std::optional<int> value = wholeNumber(text);
        if (!value || *value < limits::minPictureSize || *value > limits::maxPictureSize) {
            fail(field, range);
            return 0;
        }
        // The video encoder works on pairs of lines and columns.
        if (*value % 2 != 0)
            fail(field, QStringLiteral("%1 must be an even number of pixels (%2 is odd).").arg(what, QString::number(*value)));
        // An odd size is returned as it is; the failure recorded above already makes the result
        // unusable.
        return *value;
    }

    double frameRate(const QString& text)
    {
        const QString range = QStringLiteral("The frame rate must be a number of frames per second from %1 to %2.")
                                  .arg(limits::minFrameRate)
                                  .arg(limits::maxFrameRate);
        const std::optional<double> value = decimalNumber(text);
        if (!value || *value < limits::minFrameRate || *value > limits::maxFrameRate) {
            fail(Field::FrameRate, range);
            return 0.0;
        }
        return *value;
    }

private:
    CheckedProfile& m_result;
};

} // namespace

CheckedProfile checkFields(const ProfileFields& fields)
{
    CheckedProfile result;
    ProfileData& profile = result.profile;
    Checker check(result);

    // The name is stored without its outer blanks, and its length is measured the same way, in
    // UTF-16 units.
    profile.name = fields.name.trimmed().toStdString();
    if (fields.name.trimmed().isEmpty())
        check.fail(Field::Name, QStringLiteral("The profile needs a name."));
    else if (fields.name.trimmed().size() > limits::maxNameLength)
        check.fail(Field::Name, QStringLiteral("The name may be at most %1 characters long.").arg(limits::maxNameLength));
    // Programs keep the chosen name on one line of their settings.
    for (const QChar c : fields.name) {
        // The loop runs over the name as typed, so a tab at either end is refused too, although
        // trimming would have removed it.
        if (c.category() == QChar::Other_Control) {
            check.fail(Field::Name, QStringLiteral("The name must not contain line breaks or tabs."));
            break;
        }
    }
    profile.description = fields.description.toStdString();

    // Only the range is tested here, not how the rate compares with those of the streams. The
    // upper limit, 50384, equals the video maximum of 50000 plus the audio maximum of 384.
    profile.audienceBitRate = check.kbps(Field::AudienceBitRate, fields.audienceKbps, QStringLiteral("The audience bit rate"),
                                         limits::minAudienceKbps, limits::maxAudienceKbps);
    profile.mode = fields.mode;

    if (!fields.hasVideo && !fields.hasAudio)
        check.fail(Field::Streams, QStringLiteral("The profile needs a video stream, an audio stream or both."));

    profile.hasVideo = fields.hasVideo;
    // The entries of a stream that is switched off are not read, so leftover text in them cannot
    // block saving.
    if (fields.hasVideo) {
        profile.video.width = check.pictureSize(Field::Width, fields.width, QStringLiteral("The video width"));
        profile.video.height = check.pictureSize(Field::Height, fields.height, QStringLiteral("The video height"));
        profile.video.frameRate = check.frameRate(fields.frameRate);
        profile.video.bitRate = check.kbps(Field::VideoBitRate, fields.videoKbps, QStringLiteral("The video bit rate"),
                                           limits::minVideoKbps, limits::maxVideoKbps);
        profile.video.fit = fields.fit;
    }
    profile.hasAudio = fields.hasAudio;
    if (fields.hasAudio) {
        profile.audio.bitRate = check.kbps(Field::AudioBitRate, fields.audioKbps, QStringLiteral("The audio bit rate"),
                                           limits::minAudioKbps, limits::maxAudioKbps);
        profile.audio.sampleRate = fields.sampleRate;
        profile.audio.channels = fields.channels;
    }

    // The engine has the last word; its rules and these limits must never disagree silently.
    if (!check.failed()) {
        // Reached only with entries that passed, so a message about a particular field is not
        // replaced by the engine's more general one. A problem found here carries Field::None,
        // which is why usable(), not the field, tells whether the profile is good.
        const std::string problem = moraengine::profileProblem(profile);
        if (!problem.empty()) {
            QString sentence = QString::fromStdString(problem);
            sentence[0] = sentence[0].toUpper();
            check.fail(Field::None, sentence + QLatin1Char('.'));
        }
    }
    return result;
}

// Fills in the texts of both streams even when the profile has only one of them; the two flags say
// which of them count.
ProfileFields fieldsOf(const moraengine::ProfileData& profile)
{
    ProfileFields fields;
    fields.name = QString::fromStdString(profile.name);
    fields.description = QString::fromStdString(profile.description);
    fields.audienceKbps = kbpsText(profile.audienceBitRate);
    fields.mode = profile.mode;
    fields.hasVideo = profile.hasVideo;
    fields.width = QString::number(profile.video.width);
    fields.height = QString::number(profile.video.height);
    fields.frameRate = frameRateText(profile.video.frameRate);
    fields.videoKbps = kbpsText(profile.video.bitRate);
    fields.fit = profile.video.fit;
    fields.hasAudio = profile.hasAudio;
    fields.audioKbps = kbpsText(profile.audio.bitRate);
    fields.sampleRate = profile.audio.sampleRate;
    fields.channels = profile.audio.channels;
    return fields;
}

QString kbpsText(int bitsPerSecond)
{
    // The precision counts significant digits. The largest int gives 2147483.647, ten digits, so
    // twelve show any bit rate exactly, and 'g' drops trailing zeros.
    return QLocale::c().toString(bitsPerSecond / 1000.0, 'g', 12);
}

QString frameRateText(double frameRate)
{
    // 20.0 shows as "20". A rate with more than twelve significant digits is rounded, and that
    // rounded text is what checkFields reads on saving.
    return QLocale::c().toString(frameRate, 'g', 12);
}

moraengine::ProfileData defaultProfile()
{
    moraengine::ProfileData profile;
    profile.mode = moraengine::RateControl::CBR;
    profile.hasVideo = true;
    profile.video = {320, 240, 20.0, 250000};
    profile.hasAudio = true;
    profile.audio = {48000, 32000, 2};
    // Summed after both streams are set, so the total follows when their numbers above are
    // changed.
    profile.audienceBitRate = profile.video.bitRate + profile.audio.bitRate;
    return profile;
}

} // namespace profileeditor
