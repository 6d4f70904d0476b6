/*
 * Stands for one checkable menu item, which is no widget, so its answers are put together from the
 * menu (place, visibility, active item) and the action (text, shortcut, check mark). Both are held
 * by QPointer and turn null when their object is destroyed, so the methods that call through them
 * test them first. A press goes back through the action.
 */
#include "app/accessible/AccessibleMenuCheck.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {

// "&Timer" is shown as "Timer" with T marked; "&&" is an ampersand.
QString withoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The sign is skipped and the next character copied unexamined, so "Save && Quit" gives
        // "Save & Quit". A sign at the very end has nothing to mark and is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

} // namespace

AccessibleMenuCheck::AccessibleMenuCheck(QMenu* menu, QAction* action) : m_menu(menu), m_action(action)
{
}

bool AccessibleMenuCheck::isValid() const
{
    return m_menu && m_action;
}

QObject* AccessibleMenuCheck::object() const
{
    return m_action;
}

QWindow* AccessibleMenuCheck::window() const
{
    return m_menu ? m_menu->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuCheck::parent() const
{
    return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
}

QString AccessibleMenuCheck::text(QAccessible::Text kind) const
{
    if (!m_action)
        return QString();
    switch (kind) {
    case QAccessible::Name:
        return withoutMnemonic(m_action->text());
    case QAccessible::Accelerator:
        return m_action->shortcut().toString(QKeySequence::NativeText);
    case QAccessible::Description:
        return m_action->isChecked() ? QString() : QStringLiteral("not checked");
    case QAccessible::Help:
        return m_action->whatsThis();
    default:
        return QString();
    }
}

QRect AccessibleMenuCheck::rect() const
{
    if (!m_menu || !m_action)
        return QRect();
    const QRect local = m_menu->actionGeometry(m_action);
    // actionGeometry() counts from the menu's corner; the answer must be in screen coordinates.
    return QRect(m_menu->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State AccessibleMenuCheck::state() const
{
    QAccessible::State state;
    if (!m_menu || !m_action) {
        state.invisible = true;
        return state;
    }
    state.focusable = true;
    // The active action alone is not enough: an item of a closed menu must not claim the focus.
    state.focused = m_menu->isVisible() && m_menu->activeAction() == m_action;
    state.disabled = !m_action->isEnabled();
    state.invisible = !m_menu->isVisible() || !m_action->isVisible();
    state.checkable = true;
    state.checked = m_action->isChecked();
    return state;
}

void* AccessibleMenuCheck::interface_cast(QAccessible::InterfaceType kind)
{
    if (kind == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleMenuCheck::actionNames() const
{
    return {pressAction(), toggleAction()};
}

void AccessibleMenuCheck::doAction(const QString& actionName)
{
    if (!m_action || !m_action->isEnabled())
        return;
    if (actionName != pressAction() && actionName != toggleAction())
        return;
    // Works as a click does: trigger() changes the check mark and emits triggered(), which
    // setChecked() would not emit.
    m_action->trigger();
}

QStringList AccessibleMenuCheck::keyBindingsForAction(const QString& actionName) const
{
    if (m_action && actionName == pressAction() && !m_action->shortcut().isEmpty())
        return {m_action->shortcut().toString(QKeySequence::NativeText)};
    return {};
}
