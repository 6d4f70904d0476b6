#pragma once

#include <QPlainTextEdit>

// A multi-line text box of the window that shows when it has the keyboard focus.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent) : QPlainTextEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
