// Configures the encoder for the next source file.
#include "app/Form1.h"

#include "app/controls/FileListBox.h"
#include "conversion/FileSetup.h"
#include "conversion/OutputName.h"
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

void Form1::SetupEncoderForFile()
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

    EncoderSet set;
    set.encoder = Encoder;
    set.audio = objAudioSource;
    if (video)
        set.video = objVideoSource;

    FileSettings settings;
    settings.inputPath = pathInFolder(File1->Path(), Module1.strSourceFile);
    settings.outputPath = pathInFolder(File2->Path(), Module1.strOutputFile);
    settings.prePasses = {intAudioPrePass, video ? intVideoPrePass : qint16(0)};
    if (chkTrim->isChecked())
        settings.trim = TrimSeconds{given(varMarkIn), given(varMarkOut)};
    if (video && chkCrop->isChecked())
        settings.crop = CropMargins{given(varCropTop), given(varCropBottom), given(varCropLeft), given(varCropRight)};

    Label7->setText(QStringLiteral("File: ") + Module1.strOutputFile);
    lngDuration = setupEncoderForFile(set, settings);
}
