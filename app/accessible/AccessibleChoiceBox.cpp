/*
 * Answers accessibility queries about a combo box by reading the live widget each time, so no copy
 * of its state is kept here. Without an entry field the box itself offers a text interface, whose
 * text, single selection and character positions all come from entry(). With one, that interface
 * is withheld and the field, as second child, takes over text and focus. News of a changed entry
 * takes a separate path, the static tellNewEntry(), which needs no instance of this class.
 */
#include "app/accessible/AccessibleChoiceBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

AccessibleChoiceBox::AccessibleChoiceBox(QWidget* box) : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox* AccessibleChoiceBox::box() const
{
    // The cast is unchecked, so the constructor must be given a QComboBox.
    return static_cast<QComboBox*>(widget());
}

QString AccessibleChoiceBox::entry() const
{
    return box()->currentText();
}

void AccessibleChoiceBox::tellNewEntry(QComboBox* box)
{
    // An editable box is left out because its field reports its own text; an event from here would
    // tell the entry twice.
    if (!QAccessible::isActive() || box->isEditable())
        return;
    const QString shown = box->currentText();
    if (shown.isEmpty())
        return;
    QAccessibleTextInsertEvent event(box, 0, shown);
    QAccessible::updateAccessibility(&event);
}

QString AccessibleChoiceBox::text(QAccessible::Text kind) const
{
    // Its name is its own or its caption's ("Mode"), as for any control; what it shows is
    // its value (and, without an entry field, its text).
    if (kind == QAccessible::Value)
        return box()->isEditable() ? box()->currentText() : entry();
    return QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleChoiceBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool open = box()->view() && box()->view()->isVisible();
    state.expandable = true;
    state.expanded = open;
    state.collapsed = !open;
    state.editable = box()->isEditable();
    state.readOnly = !box()->isEditable();
    return state;
}

void* AccessibleChoiceBox::interface_cast(QAccessible::InterfaceType kind)
{
    // The result is a void pointer, so the cast to the exact base must come first: that base lies
    // at another address than the start of the object.
    if (kind == QAccessible::TextInterface && !box()->isEditable())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(kind);
}

// The list first, then the entry field where there is one.
int AccessibleChoiceBox::childCount() const
{
    return box()->isEditable() && box()->lineEdit() ? 2 : 1;
}

// The numbering, 0 for the popup list and 1 for the entry field, must stay the same in
// childCount() and indexOfChild().
QAccessibleInterface* AccessibleChoiceBox::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->isEditable() && box()->lineEdit())
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
}

int AccessibleChoiceBox::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == box()->view())
        return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface* AccessibleChoiceBox::focusChild() const
{
    // The box is its entry field's focus proxy: the field is where the typing goes.
    if (box()->isEditable() && box()->lineEdit())
        return child(1);
    return nullptr;
}

QStringList AccessibleChoiceBox::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void AccessibleChoiceBox::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    // Both actions toggle: asked again while the list is open, they close it.
    if (box()->view() && box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}

QStringList AccessibleChoiceBox::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == showMenuAction() || actionName == pressAction())
        return {QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText)};
    return {};
}

// The end offset is exclusive: for "Audio" selection 0 gives 0 to 5, and any other index the empty
// range 0 to 0.
void AccessibleChoiceBox::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = selectionIndex == 0 ? characterCount() : 0;
}

int AccessibleChoiceBox::selectionCount() const
{
    return entry().isEmpty() ? 0 : 1;
}

QString AccessibleChoiceBox::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    // mid() takes a length, so 1 to 3 of "Audio" asks for 2 characters and gives "ud".
    return entry().mid(startOffset, endOffset - startOffset);
}

int AccessibleChoiceBox::characterCount() const
{
    return int(entry().size());
}

QRect AccessibleChoiceBox::characterRect(int offset) const
{
    const QString shown = entry();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    QStyleOptionComboBox option;
    option.initFrom(box());
    const QRect area = box()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box());
    const QFontMetrics metrics(box()->font());
    // The character starts where the text before it ends. The line is centred in height: a 24
    // pixel field with a 16 pixel font puts it 4 pixels down.
    const QRect local(area.left() + metrics.horizontalAdvance(shown.left(offset)),
                      area.top() + (area.height() - metrics.height()) / 2, metrics.horizontalAdvance(shown.at(offset)),
                      metrics.height());
    return QRect(box()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleChoiceBox::offsetAtPoint(const QPoint& point) const
{
    const QString shown = entry();
    // characterRect() answers in screen coordinates, so the point must be in them too. A point
    // beside the text gives -1.
    for (int offset = 0; offset < shown.size(); ++offset) {
        if (characterRect(offset).contains(point))
            return offset;
    }
    return -1;
}

QString AccessibleChoiceBox::attributes(int offset, int* startOffset, int* endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
