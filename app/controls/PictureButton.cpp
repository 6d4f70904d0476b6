#include "app/controls/PictureButton.h"

#include <QPainter>
#include <QStyleOptionButton>

PictureButton::PictureButton(const QPixmap& picture, QWidget* parent)
    : QPushButton(parent), m_picture(picture), m_backColor(palette().color(QPalette::Button))
{
}

void PictureButton::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    update();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);

    // A raised bevel, sunken while pressed.
    const bool down = isDown();
    const QColor light = down ? m_backColor.darker(160) : m_backColor.lighter(160);
    const QColor dark = down ? m_backColor.lighter(160) : m_backColor.darker(160);
    painter.setPen(light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());

    QPoint origin((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
    if (down)
        origin += QPoint(1, 1);
    if (isEnabled()) {
        painter.drawPixmap(origin, m_picture);
    } else {
        painter.setOpacity(0.35);
        painter.drawPixmap(origin, m_picture);
    }
    if (hasFocus()) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(area.adjusted(3, 3, -4, -4));
    }
}
