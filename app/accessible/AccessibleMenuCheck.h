#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

// A menu item with a check mark (Settings > Calculate File Size, Timer; Mode > Audio,
// Video) as a screen reader reads it. The toolkit's bridge tells a screen reader that an
// item is checked, never that it can be: Orca says "checked" of a ticked item and nothing
// of the others. The bridge knows no role of a checkable menu item, and the menu counts
// only menu items among its children, so the item stays a menu item; an unticked one
// says "not checked" in its description, which Orca speaks after its name ("Timer, not
// checked"). It is pressed as the menu item is.
class AccessibleMenuCheck : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMenuCheck(QMenu* menu, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType kind) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};
