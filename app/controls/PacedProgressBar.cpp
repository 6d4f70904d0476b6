#include "app/controls/PacedProgressBar.h"

#include "app/controls/Accessibility.h"

#include <QAccessible>
#include <QPointer>
#include <QTimer>

namespace {

// QProgressBar::setValue emits valueChanged and then, while the bar is visible, its
// accessibility event. Between the two, for that one event, this handler stands in for
// the one installed before it.
QPointer<PacedProgressBar> expectedBar;
QAccessible::UpdateHandler handlerBefore = nullptr;
bool standingIn = false;

void standDown()
{
    if (!standingIn)
        return;
    QAccessible::installUpdateHandler(handlerBefore);
    standingIn = false;
    expectedBar.clear();
}

void takeValueEvent(QAccessibleEvent* event)
{
    PacedProgressBar* bar = expectedBar.data();
    standDown();
    if (bar && event->object() == bar && event->type() == QAccessible::ValueChanged) {
        bar->pacer().changed();
        return;
    }
    // Not the bar's event: it goes on as if this handler had never been there.
    QAccessible::updateAccessibility(event);
}

} // namespace

PacedProgressBar::PacedProgressBar(QWidget* parent)
    : QProgressBar(parent), m_pacer(new AnnouncementPacer(this, QAccessible::ValueChanged))
{
    connect(this, &QProgressBar::valueChanged, this, [this] {
        if (!isVisible() || standingIn || !QAccessible::isActive())
            return;
        expectedBar = this;
        handlerBefore = QAccessible::installUpdateHandler(&takeValueEvent);
        standingIn = true;
        // Should the toolkit not send the event, nothing else is taken for it later.
        QTimer::singleShot(0, this, &standDown);
    });
}
