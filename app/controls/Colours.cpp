#include "app/controls/Colours.h"

#include "app/accessible/Contrast.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor Colours::ButtonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor Colours::textOn(const QColor& background)
{
    return Contrast::textOn(background);
}

void setBackColor(QWidget* widget, const QColor& colour)
{
    // Entry boxes and lists paint their area with the Base role, in every colour group,
    // so a disabled box shows the colour it was given too. The text goes with it: a colour
    // of the window's own under the palette's text colour would be white on pale cyan
    // under a dark desktop theme. A disabled box's text is dimmed towards its background,
    // still readable on it.
    const QColor text = Colours::textOn(colour);
    QColor dimmed = text;
    dimmed.setRgbF(0.6 * text.redF() + 0.4 * colour.redF(), 0.6 * text.greenF() + 0.4 * colour.greenF(),
                   0.6 * text.blueF() + 0.4 * colour.blueF());
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor shown = group == QPalette::Disabled ? dimmed : text;
        palette.setColor(group, QPalette::Base, colour);
        palette.setColor(group, QPalette::Window, colour);
        palette.setColor(group, QPalette::Text, shown);
        palette.setColor(group, QPalette::WindowText, shown);
    }
    widget->setPalette(palette);
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget))
        scrollArea->viewport()->setPalette(palette);
}

QColor BackColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Base);
}
