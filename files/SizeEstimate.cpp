// The expected output size of the clicked file.
#include "app/Form1.h"

#include "files/SizeEstimate.h"

#include "app/Module1.h"
#include "app/controls/FileListBox.h"
#include "files/EstimateState.h"
#include "files/ExpectedSize.h"
#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"

#include <QAction>
#include <QLabel>

namespace {

QString clickedFilePath(const FileListBox& list)
{
    // A drive root already ends in "\" ("D:\").
    const QString folder = list.Path();
    return folder.endsWith(QLatin1Char('\\')) ? folder + list.FileName()
                                              : folder + QLatin1Char('\\') + list.FileName();
}

void showExpectedSize(Form1& form, double seconds, qint16 kbps)
{
    form.Label5->setText(ExpectedSize::text(seconds, kbps));
}

} // namespace

void Form1::EstimateFileSize()
{
    // No trap of its own: the first failing step ends it, and the callers go on. The
    // previous figure goes first, so a failing estimate never shows another file's size.
    Label5->setText(QString());
    EstimateState& state = EstimateState::of(*this);
    const quint64 ticket = state.begin();
    if (!objProfile)
        throw PlatformError(QStringLiteral("Object variable or With block variable not set"));
    const qint16 kbps = ExpectedSize::audienceKbps(state.profileDescription(*this, objProfile->Name()));

    MediaPlayer1->setFileName(clickedFilePath(*File1));
    if (MediaPlayer1->LengthKnown()) {
        MediaPlayer1->Open();
        showExpectedSize(*this, MediaPlayer1->Duration(), kbps);
        return;
    }
    // Reading a length may mean reading the whole file: it is read on another thread, and
    // the figure appears when it is known, unless the user or a run has moved on since.
    MediaPlayer1->OpenInBackground([this, ticket, kbps](const MediaPlayer::Length& length) {
        if (!EstimateState::of(*this).isCurrent(ticket) || !length.ok || !File1->isEnabled()
            || !Label5->text().isEmpty())
            return;
        showExpectedSize(*this, length.seconds, kbps);
    });
}

void showExpectedSizeWhenCalculating(Form1& form)
{
    // Whatever an earlier estimate still reads, it no longer belongs in the status line.
    EstimateState::of(form).cancel();
    if (!form.mnuRecalc->isChecked())
        return;
    SetReady(false);
    try {
        form.EstimateFileSize();
    } catch (...) {
    }
    form.Label5->show();
    form.Label6->hide();
    SetReady(true);
}
