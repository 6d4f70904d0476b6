// The window's batch run: every selected file in turn, then the copy to the card.
#include "encode/WindowRun.h"

#include "app/Form1.h"
#include "app/controls/FileListBox.h"
#include "conversion/FileRun.h"
#include "conversion/HostPath.h"
#include "conversion/NumberConversions.h"
#include "conversion/OutputName.h"
#include "encode/CopyStep.h"
#include "encode/RunControls.h"
#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"
#include "platform/host/DriveMap.h"
#include "platform/services/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// One window thread, so a plain table serves.
QHash<const Form1*, WindowRun*>& runningWindows()
{
    static QHash<const Form1*, WindowRun*> table;
    return table;
}

QString today(const Form1& form)
{
    return NumberConversions::dayMonthText(form.services().clock->now().date());
}

void showFileStarting(Form1& form)
{
    Clock& clock = *form.services().clock;
    form.Label13->setText(QStringLiteral("start: ") + today(form) + QStringLiteral(", ") + clock.TimeOfDayText());
    form.Label13->show();
    form.Label5->show();
    form.Label15->show();
    form.Label6->hide();
    form.Label5->setText(QStringLiteral("Status: initializing encoder"));
}

// A Windows path of the window as the host names it, for the file run.
QByteArray hostPath(const Form1& form, const QString& windowsPath)
{
    return QFile::encodeName(form.services().drives->toHostPath(windowsPath));
}

EncoderSet windowEncoder(const Form1& form)
{
    EncoderSet set;
    set.encoder = form.Encoder;
    set.audio = form.objAudioSource;
    if (form.isVideoProgram())
        set.video = form.objVideoSource;
    return set;
}

void showFileDone(Form1& form, const QString& runStartDate, float runStartClock)
{
    form.Label1->clear();
    form.Label2->clear();
    form.Label3->clear();
    form.Label7->clear();
    form.Label5->hide();
    form.Label15->hide();
    form.Label16->hide();
    form.Label17->hide();
    form.Label6->show();
    form.Label13->clear();

    const float fileEndClock = form.services().clock->Timer();
    form.Label6->setText(QStringLiteral("Status: ready; start: ") + runStartDate + QStringLiteral(", ")
                         + NumberConversions::clockText(runStartClock) + QStringLiteral("; end: ") + today(form)
                         + QStringLiteral(", ") + NumberConversions::clockText(fileEndClock));

    form.Label13->hide();
    form.ProgressBar1->setValue(0);
    form.Line1->hide();
    form.Line2->hide();
}

// What ends a run early: the message, then Stop and Reset give the window back.
void endRunWithFailure(Form1& form, const QString& description)
{
    form.msgBox(description);
    form.cmdStop_Click();
    form.cmdReset_Click();
    form.Label1->clear();
    form.Label7->clear();
}

} // namespace

WindowRun::WindowRun(Form1& form, const QStringList& sources, float runStartClock, QString runStartDate)
    : QObject(&form), m_form(form), m_sources(sources), m_runStartClock(runStartClock),
      m_runStartDate(std::move(runStartDate)), m_voice(*form.announcer)
{
    runningWindows().insert(&form, this);
    form.installEventFilter(this);

    QList<QByteArray> hostSources;
    for (const QString& source : sources) {
        try {
            hostSources << hostPath(form, source);
        } catch (const PlatformError&) {
            // A source that cannot be found fails at its turn, with its own message.
        }
    }
    m_outputs = std::make_unique<RunOutputs>(
        OutputKind{form.deliverable().OutputExtension, form.deliverable().AltOutputSuffix}, hostSources,
        RunOutputs::Names::IgnoringCase);
    m_encoder = std::make_unique<WindowFileEncoder>(windowEncoder(form), *form.services().drives, *form.MediaPlayer1);
}

WindowRun::~WindowRun()
{
    m_form.removeEventFilter(this);
    if (runningWindows().value(&m_form) == this)
        runningWindows().remove(&m_form);
}

WindowRun* WindowRun::of(const Form1& form)
{
    return runningWindows().value(&form, nullptr);
}

void WindowRun::start()
{
    nextFile();
}

void WindowRun::nextFile()
{
    Form1& form = m_form;
    int index = m_index + 1;
    while (index < form.File1->ListCount() && !form.File1->Selected(index))
        ++index;
    m_index = index;
    if (m_closing || index >= form.File1->ListCount()) {
        afterFiles();
        return;
    }

    try {
        Clock& clock = *form.services().clock;
        showFileStarting(form);
        lockRunControls(form);

        form.Module1.strSourceFile = form.File1->List(index);
        m_voice.fileStarting(form.Module1.strSourceFile, ++m_number, int(m_sources.size()), clock.Timer());
        m_file = std::make_unique<FileRun>(*m_encoder, *m_outputs, index);
        m_file->chooseName(hostPath(form, pathInFolder(form.File1->Path(), form.Module1.strSourceFile)),
                           hostPath(form, form.File2->Path()));
        form.Module1.strOutputFile = hostpath::shown(m_outputs->nameFor(index));
        form.MediaPlayer1->setFileName(pathInFolder(form.File1->Path(), form.Module1.strSourceFile));
        const FileSettings settings = form.SetupEncoderForFile();

        // The source is read off the window's thread; the file starts once it is set up.
        connect(m_file.get(), &FileRun::aboutToStart, this, [this, &clock] {
            m_form.dblPlayerDuration = m_file->playerSeconds();
            m_form.lngDuration = NumberConversions::toInt32(m_file->sourceMilliseconds() / 1000.0);
            m_form.sngFileStart = clock.Timer();
            // A stopped report that came while no file was encoding (a start that failed
            // half-way) must not count for this one.
            m_form.blnStopped = false;
        });
        connect(m_file.get(), &FileRun::started, m_form.Timer1, qOverload<>(&QTimer::start));
        connect(m_file.get(), &FileRun::finished, this, &WindowRun::fileEnded);
        m_file->setUpAndStart(settings);
    } catch (const PlatformError& error) {
        fail(error.description());
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

void WindowRun::fileEnded(const FileOutcome& outcome)
{
    Form1& form = m_form;
    // The file run goes once its signal has returned, or with the run at the latest.
    m_file->setParent(this);
    m_file.release()->deleteLater();
    form.blnStopped = false;
    form.Module1.strOutputFile = hostpath::shown(m_outputs->nameFor(m_index));
    // A file that failed ends the run with its message.
    if (outcome.kind == FileOutcome::Kind::Failed) {
        fail(outcome.message);
        return;
    }
    try {
        form.cmdStop_Click();
        showFileDone(form, m_runStartDate, m_runStartClock);
        m_voice.fileEnded(std::exchange(m_userStopped, false));
        // The output took another name than the one shown while it was encoded.
        if (!outcome.note.isEmpty()) {
            form.Label7->setText(outcome.note);
            form.Label7->show();
        }
    } catch (const PlatformError& error) {
        fail(error.description());
        return;
    }
    // The next file begins from the event loop, once everything that heard of this file's
    // end (the stopped state's other listeners) has seen it as it was.
    QMetaObject::invokeMethod(this, &WindowRun::nextFile, Qt::QueuedConnection);
}

void WindowRun::afterFiles()
{
    if (!m_closing && m_form.chkCopytoStorage->isChecked()) {
        m_copy = new CopyStep(m_form, *m_outputs, this);
        connect(m_copy, &CopyStep::finished, this, [this] {
            m_copy = nullptr;
            end();
        });
        m_copy->start();
        return;
    }
    end();
}

bool WindowRun::stopCopy()
{
    if (!m_copy)
        return false;
    m_copy->stop();
    return true;
}

bool WindowRun::leave()
{
    m_ended = true;
    runningWindows().remove(&m_form);
    m_form.removeEventFilter(this);
    deleteLater();
    if (!m_closing)
        return false;
    // The close that the run held back goes ahead now: the window unloads.
    QMetaObject::invokeMethod(&m_form, &QWidget::close, Qt::QueuedConnection);
    return true;
}

void WindowRun::end()
{
    if (m_ended)
        return;
    if (!leave())
        m_voice.runEnded(m_form.Label6->text());
}

void WindowRun::fail(const QString& description)
{
    if (m_file) {
        // A failure outside the file run (its name, the window's set-up): the file never
        // started, or is asked to end.
        m_file->requestStop();
        m_file->setParent(this);
        m_file.release()->deleteLater();
    }
    if (!leave())
        endRunWithFailure(m_form, description);
}

bool WindowRun::eventFilter(QObject* watched, QEvent* event)
{
    // A close during the run waits for the run: the file under way stops (or the copy in
    // hand is dropped), then the window closes.
    if (watched == &m_form && event->type() == QEvent::Close && !m_ended) {
        event->ignore();
        if (!m_closing) {
            m_closing = true;
            if (m_copy) {
                m_copy->drop();
            } else if (m_file) {
                m_file->requestStop();
                m_form.Timer1->stop();
            } else {
                end();
            }
        }
        return true;
    }
    return false;
}
