#include "app/controls/OptionGroup.h"

#include <QRadioButton>
#include <algorithm>

OptionGroup::OptionGroup(QWidget* parent) : QWidget(parent)
{
    setGeometry(parent->rect());
    setFocusPolicy(Qt::NoFocus);
    lower();
}

QRect OptionGroup::childrenArea() const
{
    QRect area;
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isVisibleTo(this))
            area = area.united(widget->geometry());
    }
    return area;
}

void OptionGroup::tabToSelectedOption()
{
    QList<QRadioButton*> options = findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    auto placeTabStop = [options] {
        const bool anySelected = std::any_of(options.begin(), options.end(), [](QRadioButton* o) { return o->isChecked(); });
        for (QRadioButton* option : options) {
            const bool stop = anySelected ? option->isChecked() : option == options.first();
            // A click still gives the focus to any of them.
            option->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    for (QRadioButton* option : options)
        connect(option, &QAbstractButton::toggled, this, placeTabStop);
    placeTabStop();
}
