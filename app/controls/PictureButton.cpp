#include "app/controls/PictureButton.h"

#include "app/controls/Colours.h"

#include <QKeyEvent>
#include <QPainter>

PictureButton::PictureButton(Drawing drawing, QWidget* parent)
    : QPushButton(parent), m_drawing(drawing), m_backColor(palette().color(QPalette::Button))
{
}

void PictureButton::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    update();
}

QPixmap PictureButton::picture(qreal devicePixelRatio) const
{
    if (m_picture.isNull() || !qFuzzyCompare(m_picture.devicePixelRatio(), devicePixelRatio))
        m_picture = m_drawing(devicePixelRatio);
    return m_picture;
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    // Outside a dialog a push button leaves Return to the window; this one takes it, so a
    // keyboard user presses it with Return as with Space.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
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

    const QPixmap shown = picture(devicePixelRatioF());
    const QSizeF size = shown.deviceIndependentSize();
    QPointF origin(int((width() - size.width()) / 2), int((height() - size.height()) / 2));
    if (down)
        origin += QPointF(1, 1);
    painter.setOpacity(isEnabled() ? 1.0 : 0.35);
    painter.drawPixmap(origin, shown);
    if (hasFocus()) {
        painter.setOpacity(1.0);
        // On the button's own colour, not the palette's: white on beige under a dark theme
        // could not be seen.
        painter.setPen(QPen(Colours::textOn(m_backColor), 1, Qt::DotLine));
        painter.drawRect(area.adjusted(3, 3, -4, -4));
    }
}
