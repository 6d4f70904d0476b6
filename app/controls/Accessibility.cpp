#include "app/controls/Accessibility.h"

#include "app/accessible/ToolkitAccessibility.h"
#include "app/controls/Announcer.h"
#include "app/controls/ClickLabel.h"
#include "app/controls/OptionGroup.h"
#include "app/controls/ReadOutLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// A read-out: a label whose name says what it is and what it shows (ReadOutLabel).
class AccessibleReadOut : public QAccessibleWidget {
public:
    explicit AccessibleReadOut(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const ReadOutLabel*>(widget())->spokenText();
        return QAccessibleWidget::text(kind);
    }
};

// The "?" of the pass mode: drawn as a label, acted on as a button.
class AccessibleClickLabel : public QAccessibleWidget {
public:
    explicit AccessibleClickLabel(QWidget* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = static_cast<const ClickLabel*>(widget())->text();
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // Queued, as the toolkit's own buttons do: the click may open a message box, and the
        // screen reader's request is answered before that box waits for the user.
        if (actionName == pressAction() && widget()->isEnabled())
            QMetaObject::invokeMethod(widget(), "click", Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// A group of option buttons, as large as the buttons it holds.
class AccessibleOptionGroup : public QAccessibleWidget {
public:
    explicit AccessibleOptionGroup(QWidget* group) : QAccessibleWidget(group, QAccessible::Grouping) {}

    QRect rect() const override
    {
        const auto* group = static_cast<const OptionGroup*>(widget());
        const QRect area = group->childrenArea();
        return QRect(group->mapToGlobal(area.topLeft()), area.size());
    }
};

// The window's announcements: a notification whose name is what it says (Announcer).
class AccessibleAnnouncement : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncement(QWidget* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const Announcer*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* ownControls(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("ReadOutLabel"))
        return new AccessibleReadOut(widget);
    if (className == QLatin1String("ClickLabel"))
        return new AccessibleClickLabel(widget);
    if (className == QLatin1String("OptionGroup"))
        return new AccessibleOptionGroup(widget);
    if (className == QLatin1String("Announcer"))
        return new AccessibleAnnouncement(widget);
    return nullptr;
}

// Return and Enter click the button it watches.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                if (!key->isAutoRepeat())
                    m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_button;
};

} // namespace

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ToolkitAccessibility::install();
    QAccessible::installFactory(&ownControls);
}

void Accessibility::describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    if (!description.isEmpty())
        control->setAccessibleDescription(description);
}

void Accessibility::describe(QComboBox* list, const QString& name, const QString& description)
{
    ToolkitAccessibility::name(list, name);
    describe(static_cast<QWidget*>(list), name, description);
    if (QLineEdit* entry = list->lineEdit())
        describe(entry, name, description);
}

void Accessibility::nameScrollBars(QAbstractScrollArea* area, const QString& name)
{
    area->horizontalScrollBar()->setAccessibleName(name + QStringLiteral(", horizontal scroll bar"));
    area->verticalScrollBar()->setAccessibleName(name + QStringLiteral(", vertical scroll bar"));
}

void Accessibility::pressOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterPresses(button));
}

AnnouncementPacer::AnnouncementPacer(QObject* target, QAccessible::Event kind)
    : QObject(target), m_target(target), m_kind(kind)
{
    m_later.setSingleShot(true);
    // A coarse timer may fire a little early, and the pace is a promise.
    m_later.setTimerType(Qt::PreciseTimer);
    connect(&m_later, &QTimer::timeout, this, &AnnouncementPacer::send);
}

void AnnouncementPacer::changed()
{
    if (m_later.isActive())
        return;   // the announcement at the end of this second tells of this change too
    const qint64 pace = Accessibility::announcementPace.count();
    if (!m_sinceLast.isValid() || m_sinceLast.elapsed() >= pace) {
        send();
        return;
    }
    m_later.start(int(pace - m_sinceLast.elapsed()));
}

void AnnouncementPacer::send()
{
    m_sinceLast.start();
    if (!m_target)
        return;
    emit announced();
    QAccessibleEvent event(m_target.data(), m_kind);
    QAccessible::updateAccessibility(&event);
}
