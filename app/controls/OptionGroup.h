#pragma once

#include <QWidget>

// Holds option buttons that are one choice, so that they are one group to the toolkit's
// arrow keys and to a screen reader ("pass mode: 2-pass encoding, radio button, 2 of 2").
// It covers its parent whole and lies beneath every other control: the buttons keep the
// places they have in the window, and it draws nothing and takes no click of its own.
// To a screen reader it is a group as large as the buttons it holds.
class OptionGroup : public QWidget {
    Q_OBJECT
public:
    explicit OptionGroup(QWidget* parent);

    // The smallest rectangle round the visible controls it holds, in its own coordinates.
    QRect childrenArea() const;

    // Tab stops at the selected option only (the first while none is selected); the
    // arrows move between the options and select them. Called once its options exist.
    void tabToSelectedOption();
};
