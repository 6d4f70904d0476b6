// Configures the encoder for the next source file.
#include "app/Form1.h"

#include "platform/PlatformError.h"

#include <QCheckBox>
#include <QLabel>

namespace {

qint16 given(const OptionalInt16& value)
{
    // The run refuses to start while a ticked option lacks a value; this only guards
    // a call from elsewhere.
    if (!value)
        throw PlatformError(QStringLiteral("Invalid use of Null"));
    return *value;
}

} // namespace

FileSettings Form1::SetupEncoderForFile()
{
    Label15->clear();
    Label16->clear();
    Label17->clear();
    Label15->show();
    Label16->show();
    Label17->show();
    Label5->show();
    Label6->hide();
    Label5->setText(QStringLiteral("Status: initializing encoder"));

    const bool video = isVideoProgram();
    if (!Encoder || !objAudioSource || (video && !objVideoSource))
        throw PlatformError(QStringLiteral("The encoder is not ready: its sources are missing."));

    // The paths are the file run's: the source and the output name it has chosen.
    FileSettings settings;
    settings.audioPrePass = intAudioPrePass;
    settings.videoPrePass = video ? intVideoPrePass : 0;
    if (chkTrim->isChecked())
        settings.trim = FileSettings::Trim{given(varMarkIn), given(varMarkOut)};
    if (video && chkCrop->isChecked())
        settings.crop = moraengine::CropMargins{given(varCropLeft), given(varCropTop), given(varCropRight),
                                                given(varCropBottom)};

    Label7->setText(QStringLiteral("File: ") + Module1.strOutputFile);
    return settings;
}
