#pragma once

#include <QRadioButton>

// An option button whose Click runs when the user clicks it (also when it is already
// selected), when the user moves to it with the arrow keys, and when the program selects
// it with setValue(true).
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    OptionButton(const QString& caption, QWidget* parent);

    bool Value() const { return isChecked(); }
    // Selecting from code runs Click before returning, as a user's click does.
    void setValue(bool selected);

signals:
    void Click();

protected:
    // The arrows select the previous or next option of its group and move the focus
    // there, round from the last to the first, as a click on that option does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_selectedWhenPressed = false;
    bool m_settingFromCode = false;
};
