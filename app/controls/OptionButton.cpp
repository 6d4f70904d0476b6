#include "app/controls/OptionButton.h"

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on && !m_settingFromCode)
            emit Click();
    });
    // A click on the selected button changes nothing, yet it is a click. The toolkit
    // does not ask the selected button of a group for its next state, so the state at
    // the press tells such a click apart.
    connect(this, &QAbstractButton::pressed, this, [this] { m_selectedWhenPressed = isChecked(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_selectedWhenPressed && isChecked())
            emit Click();
        m_selectedWhenPressed = false;
    });
}

void OptionButton::setValue(bool selected)
{
    if (!selected) {
        // Within a group a selected button is cleared by selecting another one.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    m_settingFromCode = true;
    setChecked(true);
    m_settingFromCode = false;
    emit Click();
}
