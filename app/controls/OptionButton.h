#pragma once

#include <QRadioButton>

// An option button whose Click runs when the user clicks it (also when it is already
// selected) and when the program selects it with setValue(true).
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    OptionButton(const QString& caption, QWidget* parent);

    bool Value() const { return isChecked(); }
    // Selecting from code runs Click before returning, as a user's click does.
    void setValue(bool selected);

signals:
    void Click();

private:
    bool m_selectedWhenPressed = false;
    bool m_settingFromCode = false;
};
