/*
 * Answers accessibility queries about a line edit straight from the widget, and writes text, caret
 * and selection back to it. textIsReadable() decides how much is told: the text and its parts are
 * given out only in normal echo mode, while the value of a masked box is one asterisk per
 * character. Ranges come as a start and an exclusive end, which the methods turn into the start
 * and length the toolkit wants. Searches for a word or another unit go to the base class once the
 * offset -2 is replaced by the caret's position.
 */
#include "app/accessible/AccessibleLineEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

AccessibleLineEdit::AccessibleLineEdit(QWidget* box) : QAccessibleWidget(box, QAccessible::EditableText)
{
    // Makes the box count as the controller of objects connected to one of these signals, when its
    // relations are asked for.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit* AccessibleLineEdit::box() const
{
    return static_cast<QLineEdit*>(widget());
}

bool AccessibleLineEdit::textIsReadable() const
{
    // PasswordEchoOnEdit counts as hidden too, even while the typing itself is shown.
    return box()->echoMode() == QLineEdit::Normal;
}

QString AccessibleLineEdit::text(QAccessible::Text kind) const
{
    QString text;
    if (kind == QAccessible::Value) {
        if (textIsReadable())
            text = box()->text();
        else if (box()->echoMode() != QLineEdit::NoEcho)
            text = QString(box()->text().size(), QLatin1Char('*'));
    }
    // Still empty for a kind other than Value, for an empty box and for NoEcho: the base class
    // then answers.
    if (text.isEmpty())
        text = QAccessibleWidget::text(kind);
    // The placeholder serves as description only where the base class found none, so a description
    // set on the box wins.
    if (text.isEmpty() && kind == QAccessible::Description)
        text = box()->placeholderText();
    return text;
}

void AccessibleLineEdit::setText(QAccessible::Text kind, const QString& text)
{
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    // As if typed: a text the box would refuse is refused.
    if (const QValidator* validator = box()->validator()) {
        // validate() may change both arguments, so it works on a copy and the text is later set as
        // it was given. Intermediate is refused like Invalid: with a range of 10 to 99, "5" leaves
        // the box as it was.
        QString checked = text;
        int position = 0;
        if (validator->validate(checked, position) != QValidator::Acceptable)
            return;
    }
    box()->setText(text);
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !box()->isReadOnly();
    state.readOnly = box()->isReadOnly();
    state.passwordEdit = !textIsReadable();
    state.selectableText = true;
    return state;
}

// Each text interface is a separate base at its own address within the object. The caller gets a
// bare void pointer, so the cast must name the very interface asked for.
void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType kind)
{
    if (kind == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (kind == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(kind);
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The offsets are already 0 here, so an unknown index or a box without a selection gives an
    // empty range rather than unset values.
    if (selectionIndex != 0 || !box()->hasSelectedText())
        return;
    *startOffset = box()->selectionStart();
    *endOffset = box()->selectionEnd();
}

int AccessibleLineEdit::selectionCount() const
{
    return box()->hasSelectedText() ? 1 : 0;
}

void AccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    // A single-line box holds one selection: a new one takes its place.
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The toolkit wants a length, not an end: 2 to 5 selects 3 characters from position 2.
    if (selectionIndex == 0)
        box()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const
{
    return box()->cursorPosition();
}

void AccessibleLineEdit::setCursorPosition(int position)
{
    box()->setCursorPosition(position);
}

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset || !textIsReadable())
        return QString();
    return box()->text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const
{
    // Leaves before the base class is asked, so no part of a hidden text is given out; -1 in both
    // offsets goes with the empty answer.
    if (!textIsReadable()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // -2 stands for the caret and is resolved here, so the base class gets a real position; the
    // two methods below do the same.
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                      startOffset, endOffset);
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    if (!textIsReadable()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                     startOffset, endOffset);
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    if (!textIsReadable()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                  startOffset, endOffset);
}

int AccessibleLineEdit::characterCount() const
{
    return int(box()->text().size());
}

QRect AccessibleLineEdit::characterRect(int offset) const
{
    // Measures what is painted, not what is stored: in a password box these are the mask
    // characters, whose widths differ from those of the text.
    const QString shown = box()->displayText();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    // Measured from the text area's left edge with the box's font; a text longer than the
    // box scrolls, and is then placed as if it did not.
    QStyleOptionFrame option;
    option.initFrom(box());
    const QRect area = box()->style()->subElementRect(QStyle::SE_LineEditContents, &option, box())
                           .marginsRemoved(box()->textMargins());
    const QFontMetrics metrics(box()->font());
    // The widths before the character add up to its place: with an area starting at 4 and 20
    // pixels of text before it, x is 24.
    const int x = area.left() + metrics.horizontalAdvance(shown.left(offset));
    const int y = area.top() + (area.height() - metrics.height()) / 2;
    const QRect local(x, y, metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    return QRect(box()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    // The point comes in screen coordinates, while the box counts from its own corner.
    return box()->cursorPositionAt(box()->mapFromGlobal(point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // Moving the caret over the part scrolls it into sight.
    box()->setCursorPosition(endIndex);
    // The start comes last, so the caret rests there and the beginning is in sight even where the
    // part is wider than the box.
    box()->setCursorPosition(startIndex);
}

QString AccessibleLineEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    // The box shows its text in one font and colour: the whole text is one run of no
    // attributes of its own (the defaults apply).
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    // text() returns a copy, so the changed copy has to be set back. The end is exclusive: 1 to 3
    // taken out of "abcd" leaves "ad".
    box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
}

void AccessibleLineEdit::insertText(int offset, const QString& text)
{
    box()->setText(box()->text().insert(offset, text));
}

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
}
