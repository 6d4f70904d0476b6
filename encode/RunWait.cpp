#include "encode/RunWait.h"

#include "app/Form1.h"

#include <QEvent>
#include <QHash>

namespace {

// One window thread, so a plain table serves.
QHash<const Form1*, RunWait*>& runningWindows()
{
    static QHash<const Form1*, RunWait*> table;
    return table;
}

} // namespace

RunWait::RunWait(Form1& form) : m_form(form), m_voice(*form.announcer)
{
    runningWindows().insert(&form, this);
    form.installEventFilter(this);
}

RunWait::~RunWait()
{
    m_form.removeEventFilter(this);
    runningWindows().remove(&m_form);
}

RunWait* RunWait::of(const Form1& form)
{
    return runningWindows().value(&form, nullptr);
}

void RunWait::untilStopped()
{
    untilDone([this] { return m_form.blnStopped; });
}

void RunWait::untilDone(const std::function<bool()>& done)
{
    while (!done() && !m_closing) {
        m_woken = false;
        m_loop.exec();
        // Only wake() quits this loop; any other end is the application quitting, and
        // its loops will not run again.
        if (!m_woken)
            m_closing = true;
    }
}

void RunWait::wake()
{
    m_woken = true;
    m_loop.quit();
}

void RunWait::beginCopy(std::function<void()> stop)
{
    m_stopCopy = std::move(stop);
}

void RunWait::endCopy()
{
    m_stopCopy = nullptr;
}

bool RunWait::stopCopy()
{
    if (!m_stopCopy)
        return false;
    m_stopCopy();
    return true;
}

bool RunWait::eventFilter(QObject* watched, QEvent* event)
{
    // The close event runs the unload step first; the wait ends after it has returned.
    if (watched == &m_form && event->type() == QEvent::Close) {
        m_closing = true;
        stopCopy();
        wake();
    }
    return false;
}
