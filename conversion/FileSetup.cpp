/*
 * Prepares the window's encoder objects for a file. addSourceGroup fills an EncoderSet that
 * already has its encoder, and setupEncoderForFile then works on that set: inputs, passes and
 * output first, then the encoder's inspection, then marks and margins. A set without a video
 * source is a sound-only run, and its video steps are skipped.
 */
#include "conversion/FileSetup.h"

#include "conversion/NumberConversions.h"
#include "platform/PlatformError.h"
#include "platform/encoder/Required.h"
#include "platform/host/DriveMap.h"

namespace {

void setMarks(const EncoderSet& set, qint32 markIn, qint32 markOut)
{
    set.audio->setMarkIn(markIn);
    if (set.video)
        set.video->setMarkIn(markIn);
    set.audio->setMarkOut(markOut);
    if (set.video)
        set.video->setMarkOut(markOut);
}

void setCropping(wm::WMEncSource& video, const moraengine::CropMargins& margins)
{
    video.setCroppingBottomMargin(margins.bottom);
    video.setCroppingTopMargin(margins.top);
    video.setCroppingLeftMargin(margins.left);
    video.setCroppingRightMargin(margins.right);
}

} // namespace

QString encoderInstallDrive(const DriveMap& drives)
{
    // The first character of the path: "C:\Windows" gives "C", and an empty path gives an empty
    // text.
    return drives.windowsDirectory().left(1);
}

void addSourceGroup(EncoderSet& set, bool video)
{
    set.groups = required(set.encoder).SourceGroupCollection();
    set.group = required(set.groups).Add(QStringLiteral("SG_1"));
    if (video)
        set.video = required(set.group).AddSource(wm::WMENC_VIDEO);
    set.audio = required(set.group).AddSource(wm::WMENC_AUDIO);
}

qint64 setupEncoderForFile(const EncoderSet& set, const WindowsPaths& paths, const FileSettings& settings)
{
    // A missing video source is no error here, since sound-only runs have none.
    if (!set.encoder || !set.audio)
        throw PlatformError(QStringLiteral("The encoder is not ready: its sources are missing."));

    const QString& input = paths.input;
    if (set.video)
        set.video->SetInput(input, QString(), QString());
    set.audio->SetInput(input, QString(), QString());

    set.audio->setPreProcessPass(settings.audioPrePass);
    if (set.video)
        set.video->setPreProcessPass(settings.videoPrePass);

    set.encoder->File()->setLocalFileName(paths.output);
    set.encoder->PrepareToEncode(true);

    const qint32 sourceMilliseconds = set.audio->SourceDuration();
    const qint32 seconds = NumberConversions::toInt32(sourceMilliseconds / 1000.0);

    // The sources serve every file of every run, so marks and margins of an earlier
    // file would stay in force: no trim sets the whole file, no crop no margins.
    if (settings.trim) {
        const qint32 markIn = NumberConversions::toInt32(1000.0 * settings.trim->start);
        // If 90400 ms counts as 90 seconds, a trim of 5 and 10 gives marks at 5000 and 80000. The
        // products are formed as doubles, so they cannot overflow 32 bits before the conversion.
        const qint32 markOut = NumberConversions::toInt32(1000.0 * seconds - 1000.0 * settings.trim->end);
        setMarks(set, markIn, markOut);
    } else {
        setMarks(set, 0, sourceMilliseconds);
    }

    if (set.video)
        setCropping(*set.video, settings.crop.value_or(moraengine::CropMargins{}));
    return sourceMilliseconds;
}
