#include "app/controls/Colours.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor Colours::ButtonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void setBackColor(QWidget* widget, const QColor& colour)
{
    // Entry boxes and lists paint their area with the Base role, in every colour group,
    // so a disabled box shows the colour it was given too.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
        palette.setColor(group, QPalette::Window, colour);
    }
    widget->setPalette(palette);
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget))
        scrollArea->viewport()->setPalette(palette);
}

QColor BackColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Base);
}
