#include "app/controls/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QPainter>

void paintFocusFrame(QAbstractScrollArea& area)
{
    if (!area.hasFocus())
        return;
    // Dotted, in the text colour, as the buttons show their focus: the selection colour
    // is kept for what is selected.
    QPainter painter(area.viewport());
    painter.setPen(QPen(area.palette().color(QPalette::Active, QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.viewport()->rect().adjusted(1, 1, -2, -2));
}
