#include "app/controls/OptionButton.h"

#include <QKeyEvent>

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

void OptionButton::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    QList<OptionButton*> group;
    for (QObject* sibling : parent()->children()) {
        auto* option = qobject_cast<OptionButton*>(sibling);
        if (option && option->autoExclusive() && option->isEnabled() && option->isVisibleTo(parentWidget()))
            group.append(option);
    }
    const qsizetype here = group.indexOf(this);
    if (group.size() < 2 || here < 0) {
        event->ignore();
        return;
    }
    OptionButton* next = group[(here + step + group.size()) % group.size()];
    next->setFocus(Qt::TabFocusReason);
    next->click();
    event->accept();
}
