#include "app/controls/TextBox.h"

#include "app/controls/FocusFrame.h"

void TextBox::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    paintFocusFrame(*this);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}
