/*
 * Carries out the steps the profile tests share: picking from the real drop-down list, building
 * and writing a profile, and encoding one file through the form's own encoder objects.
 * encodeWithBinding() uses the sources the form holds at the call, so the audio source and the
 * encoder must exist by then. Host paths are turned into Windows paths before the form's objects
 * see them, while the finished file is probed under its host path.
 */
#include "ProfilesWindow.h"

#include "moraengine/ProfileFormat.h"
#include "platform/PlatformError.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

bool ProfilesWindow::pick(const QString& entry)
{
    QComboBox* list = form().Combo1;
    const int index = list->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    // Set up before the click, so that the activation is counted; pick() succeeds only on exactly
    // one, carrying the wanted index.
    QSignalSpy activated(list, &QComboBox::activated);
    list->showPopup();
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000))
        return false;
    const QModelIndex item = view->model()->index(index, 0);
    // An entry outside the visible part of the list could not be hit by the click.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
    return activated.count() == 1 && activated.first().first().toInt() == index;
}

QStringList ProfilesWindow::entries()
{
    QStringList texts;
    for (int i = 0; i < form().Combo1->count(); ++i)
        texts.append(form().Combo1->itemText(i));
    return texts;
}

moraengine::ProfileData videoProfile(const QString& name, int width, int height, int videoKbps, int audioKbps)
{
    moraengine::ProfileData profile;
    profile.name = name.toStdString();
    profile.description = "made by a test";
    profile.mode = moraengine::RateControl::CBR;
    profile.hasVideo = true;
    profile.video = {width, height, 15.0, videoKbps * 1000};
    profile.hasAudio = true;
    profile.audio = {audioKbps * 1000, 22050, 2};
    // Kbps become bits per second: 200 and 32 give 232000.
    profile.audienceBitRate = (videoKbps + audioKbps) * 1000;
    return profile;
}

void writeProfile(const QString& hostFolder, const QString& fileName, const moraengine::ProfileData& profile)
{
    moraengine::saveProfileFile(QFile::encodeName(hostFolder + QLatin1Char('/') + fileName).toStdString(), profile);
}

EncodeResult encodeWithBinding(Form1& form, const QString& hostInput, const QString& hostOutput)
{
    EncodeResult result;
    const DriveMap& drives = *form.services().drives;
    try {
        const QString input = drives.toWindowsPath(hostInput);
        // The video source may be absent; the audio source is required.
        if (form.objVideoSource)
            form.objVideoSource->SetInput(input);
        form.objAudioSource->SetInput(input);
        form.Encoder->File()->setLocalFileName(drives.toWindowsPath(hostOutput));
        form.Encoder->PrepareToEncode(true);
        // The spy must exist before Start(), or an early state change would be missed.
        QSignalSpy states(form.Encoder.get(), &wm::WMEncoder::OnStateChange);
        form.Encoder->Start();
        const bool stopped = QTest::qWaitFor(
            [&] {
                // Looks through the recorded states, not just the latest one.
                for (const QList<QVariant>& state : states) {
                    if (state.first().toInt() == wm::WMENC_ENCODER_STOPPED)
                        return true;
                }
                return false;
            },
            120000);
        if (!stopped) {
            result.error = QStringLiteral("the encoder never reported its stopped state");
            return result;
        }
        result.error = form.Encoder->LastError();
        result.referenceBitRate = form.Encoder->Statistics()->outputStatistics().ReferenceBitRate;
    } catch (const PlatformError& e) {
        result.error = e.description();
        return result;
    }
    // Also reached when LastError() gave a text, so the caller has both the error and the facts of
    // the file.
    result.output = moratest::probeMedia(hostOutput);
    return result;
}
