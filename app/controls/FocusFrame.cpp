#include "app/controls/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QPainter>

void paintFocusFrame(QAbstractScrollArea& area)
{
    if (!area.hasFocus())
        return;
    QPainter painter(area.viewport());
    painter.setPen(QPen(area.palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(area.viewport()->rect()).adjusted(1, 1, -1, -1));
}
