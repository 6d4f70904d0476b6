#include "app/accessible/ToolkitAccessibility.h"

#include "app/accessible/AccessibleChoiceBox.h"
#include "app/accessible/AccessibleLineEdit.h"
#include "app/accessible/AccessibleMenuCheck.h"
#include "app/accessible/AccessibleProgressBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

// The control whose keyboard focus is arriving: between its focus-in (which moves its
// caret and selects its text) and the toolkit's announcement of its focus. A screen
// reader that hears of the caret first takes the box for the focus without a word, and
// then finds the focus announcement nothing new: an empty box reached by Tab was silent.
QPointer<QWidget> focusArriving;

class FocusArrival : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            focusArriving = static_cast<QWidget*>(watched);
            // Should no focus announcement follow, the caret is told again from the
            // next turn of the event loop on.
            QTimer::singleShot(0, this, [] { focusArriving.clear(); });
        }
        return false;
    }
};

bool isFocusArriving(QObject* object)
{
    if (!focusArriving || !object || !object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    return widget == focusArriving || widget->focusProxy() == focusArriving;
}

// A menu asks for the face of each of its items by the item's action.
QAccessibleInterface* checkableMenuItem(QAction* action)
{
    if (!action->isCheckable() || action->menu())
        return nullptr;
    for (QObject* shownIn : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(shownIn))
            return new AccessibleMenuCheck(menu, action);
    }
    return nullptr;
}

QAccessibleInterface* toolkitControls(const QString& className, QObject* object)
{
    if (className == QLatin1String("QAction") && object)
        return checkableMenuItem(static_cast<QAction*>(object));
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QLineEdit"))
        return new AccessibleLineEdit(widget);
    if (className == QLatin1String("QProgressBar"))
        return new AccessibleProgressBar(widget);
    if (className == QLatin1String("QComboBox")) {
        auto* box = static_cast<QComboBox*>(widget);
        // A box with an entry field tells its new entry through that field's text.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { AccessibleChoiceBox::tellNewEntry(box); });
        return new AccessibleChoiceBox(widget);
    }
    return nullptr;
}

// The handler that stood before this one (null: the platform's bridge).
QAccessible::UpdateHandler handlerBefore = nullptr;

void passWanted(QAccessibleEvent* event)
{
    if (!ToolkitAccessibility::wanted(event))
        return;
    // Handed on as if this handler were not there.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(handlerBefore);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

} // namespace

bool ToolkitAccessibility::wanted(QAccessibleEvent* event)
{
    QObject* object = event->object();
    if (event->type() == QAccessible::Focus) {
        if (auto* view = qobject_cast<QAbstractItemView*>(object))
            return view->hasFocus();
        focusArriving.clear();
        return true;
    }
    if (event->type() == QAccessible::TextCaretMoved || event->type() == QAccessible::TextSelectionChanged)
        return !isFocusArriving(object);
    if (event->type() == QAccessible::ValueChanged) {
        QAccessibleInterface* accessible = event->accessibleInterface();
        return accessible && (accessible->valueInterface() || accessible->role() == QAccessible::ComboBox);
    }
    return true;
}

void ToolkitAccessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&toolkitControls);
    handlerBefore = QAccessible::installUpdateHandler(&passWanted);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new FocusArrival(application));
}

void ToolkitAccessibility::name(QComboBox* box, const QString& name)
{
    box->setAccessibleName(name);
    if (QAbstractItemView* list = box->view())
        list->setAccessibleName(name + QStringLiteral(" list"));
}
