#include "app/ProgramEnding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

// How often the ending looks again for a box to answer or for the window to close. A
// box's event loop ends once the handling of the event that answered it returns; the next
// look but one always comes from a later turn of the event loop, so after an answered box
// the window waits one look.
constexpr int stepInterval = 50;

} // namespace

ProgramEnding::ProgramEnding(QWidget& window, QObject* parent) : QObject(parent), m_window(window)
{
    m_steps.setInterval(stepInterval);
    connect(&m_steps, &QTimer::timeout, this, &ProgramEnding::step);
    // On the application: the Quit event is sent to it, and the window's own events pass
    // here too.
    QCoreApplication::instance()->installEventFilter(this);
}

ProgramEnding::~ProgramEnding()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void ProgramEnding::request()
{
    if (windowGone())
        return;
    m_requested = true;
    if (!m_steps.isActive())
        m_steps.start();
    // Never from inside the caller (a signal's notifier, the session manager's callback):
    // the first step runs from the event loop, as a user's click would.
    QTimer::singleShot(0, this, &ProgramEnding::step);
}

bool ProgramEnding::windowGone() const
{
    return m_closeSeen && !m_window.isVisible();
}

bool ProgramEnding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::Close)
            m_closeSeen = true;
        return false;
    }
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        // After the window has gone, a Quit is the program's own end.
        if (windowGone())
            return false;
        request();
        return true;
    }
    return false;
}

void ProgramEnding::step()
{
    if (windowGone()) {
        m_steps.stop();
        return;
    }
    QWidget* box = QApplication::activePopupWidget();
    if (!box)
        box = QApplication::activeModalWidget();
    if (box) {
        dismiss(box);
        m_settling = 1;
        return;
    }
    if (m_settling > 0) {
        --m_settling;
        return;
    }
    // Not shown yet (a box of the load step was answered), or closing already: the window
    // closes once it is shown, or its close goes on.
    if (!m_window.isVisible() || m_closeSeen)
        return;
    if (!m_window.close())
        m_closeSeen = false;
    if (windowGone())
        m_steps.stop();
}

void ProgramEnding::dismiss(QWidget* box)
{
    if (const auto* message = qobject_cast<QMessageBox*>(box)) {
        qWarning("%s: the program is asked to end; the message \"%s\" is closed unanswered.",
                 qPrintable(message->windowTitle()), qPrintable(message->text()));
    }
    // As Escape: a message box takes its No or OK, a dialog is cancelled.
    const QPointer<QWidget> guard = box;
    box->close();
    if (!guard || !guard->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
        dialog->reject();
    else
        guard->hide();
}
