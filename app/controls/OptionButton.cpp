#include "app/controls/OptionButton.h"

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on && !m_settingFromCode)
            emit Click();
    });
    // A click on the selected button changes nothing, yet it is a click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_clickedWhileSelected) {
            m_clickedWhileSelected = false;
            emit Click();
        }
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

void OptionButton::nextCheckState()
{
    const bool wasSelected = isChecked();
    QRadioButton::nextCheckState();
    m_clickedWhileSelected = wasSelected && isChecked();
}
