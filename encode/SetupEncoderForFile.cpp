// Configures the encoder for the next source file.
#include "app/Form1.h"

#include "app/NumberConversions.h"
#include "app/controls/FileListBox.h"
#include "encode/OutputName.h"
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

void setMarks(Form1& form, qint32 markIn, qint32 markOut)
{
    form.objAudioSource->setMarkIn(markIn);
    if (form.objVideoSource)
        form.objVideoSource->setMarkIn(markIn);
    form.objAudioSource->setMarkOut(markOut);
    if (form.objVideoSource)
        form.objVideoSource->setMarkOut(markOut);
}

void setCropping(wm::WMEncSource& video, qint32 bottom, qint32 top, qint32 left, qint32 right)
{
    video.setCroppingBottomMargin(bottom);
    video.setCroppingTopMargin(top);
    video.setCroppingLeftMargin(left);
    video.setCroppingRightMargin(right);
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

    const QString inputPath = pathInFolder(File1->Path(), Module1.strSourceFile);
    if (video)
        objVideoSource->SetInput(inputPath, QString(), QString());
    objAudioSource->SetInput(inputPath, QString(), QString());

    Label7->setText(QStringLiteral("File: ") + Module1.strOutputFile);

    objAudioSource->setPreProcessPass(intAudioPrePass);
    if (video)
        objVideoSource->setPreProcessPass(intVideoPrePass);

    Encoder->File()->setLocalFileName(pathInFolder(File2->Path(), Module1.strOutputFile));
    Encoder->PrepareToEncode(true);

    const qint32 sourceMilliseconds = objAudioSource->SourceDuration();
    lngDuration = NumberConversions::toInt32(sourceMilliseconds / 1000.0);

    // The sources serve every file of every run, so marks and margins of an earlier
    // file would stay in force: an unticked option sets the whole file and no margins.
    if (chkTrim->isChecked()) {
        const qint32 markIn = NumberConversions::toInt32(1000.0 * given(varMarkIn));
        const qint32 markOut = NumberConversions::toInt32(1000.0 * lngDuration - 1000.0 * given(varMarkOut));
        setMarks(*this, markIn, markOut);
    } else {
        setMarks(*this, 0, sourceMilliseconds);
    }

    if (video) {
        if (chkCrop->isChecked())
            setCropping(*objVideoSource, given(varCropBottom), given(varCropTop), given(varCropLeft),
                        given(varCropRight));
        else
            setCropping(*objVideoSource, 0, 0, 0, 0);
    }
}
