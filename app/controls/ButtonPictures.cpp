#include "app/controls/ButtonPictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>

namespace {

// A picture of width x height pixels as the window measures them, with as many device
// pixels as the screen has for each: drawn in the window's pixels, sharp at any scale.
QPixmap blank(int width, int height, qreal devicePixelRatio)
{
    const qreal ratio = qMax<qreal>(1.0, devicePixelRatio);
    QPixmap picture(qCeil(width * ratio), qCeil(height * ratio));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

// The word at the given size, or smaller where the font at this scale would run past the
// area: its last letter never touches the button's edge.
void drawWord(QPainter& painter, const QRectF& area, const QString& word, int pixelSize)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    for (int size = pixelSize; size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font, painter.device()).horizontalAdvance(word) <= area.width())
            break;
    }
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, word);
}

void drawFolder(QPainter& painter, const QRectF& area)
{
    const QColor body(240, 200, 80);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(area.left(), area.top(), area.width() * 0.45, area.height() * 0.3), 1.5, 1.5);
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(body.darker(115));
    painter.drawPath(tab);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(area.left(), area.top() + area.height() * 0.2, area.width(), area.height() * 0.8), 1.5, 1.5);
}

QPixmap folderPicture(const QString& word, qreal devicePixelRatio)
{
    QPixmap picture = blank(74, 20, devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawFolder(painter, QRectF(3.5, 3.5, 20, 14));
    // The button is 73 pixels wide: the word ends two pixels inside it.
    drawWord(painter, QRectF(28, 0, 43, 20), word, 12);
    return picture;
}

} // namespace

QPixmap ButtonPictures::input(qreal devicePixelRatio)
{
    return folderPicture(QStringLiteral("input"), devicePixelRatio);
}

QPixmap ButtonPictures::output(qreal devicePixelRatio)
{
    return folderPicture(QStringLiteral("output"), devicePixelRatio);
}

QPixmap ButtonPictures::reset(qreal devicePixelRatio)
{
    QPixmap picture = blank(150, 31, devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(14, 15.5);
    arrow.lineTo(28, 5);
    arrow.lineTo(28, 11);
    arrow.lineTo(46, 11);
    arrow.lineTo(46, 20);
    arrow.lineTo(28, 20);
    arrow.lineTo(28, 26);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(10, 40, 140), 1));
    painter.setBrush(QColor(40, 90, 220));
    painter.drawPath(arrow);
    drawWord(painter, QRectF(58, 0, 90, 31), QStringLiteral("reset"), 17);
    return picture;
}

QPixmap ButtonPictures::encode(qreal devicePixelRatio)
{
    QPixmap picture = blank(150, 31, devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(14, 16);
    tick.lineTo(24, 25);
    tick.lineTo(42, 6);
    painter.setPen(QPen(QColor(20, 150, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    drawWord(painter, QRectF(54, 0, 94, 31), QStringLiteral("encode"), 17);
    return picture;
}

QPixmap ButtonPictures::stop(qreal devicePixelRatio)
{
    QPixmap picture = blank(150, 31, devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(18, 7), QPointF(36, 24));
    painter.drawLine(QPointF(36, 7), QPointF(18, 24));
    drawWord(painter, QRectF(58, 0, 90, 31), QStringLiteral("stop"), 17);
    return picture;
}

QIcon ButtonPictures::programIcon(bool video)
{
    QIcon icon;
    // Sizes for title bars and task lists at the scales of large screens too.
    for (int size : {16, 24, 32, 48, 64, 96, 128}) {
        QPixmap picture = blank(size, size, 1.0);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 16.0;
        // A small handheld with a coloured screen: teal for video, violet for sound.
        painter.setPen(QPen(QColor(40, 40, 40), unit));
        painter.setBrush(QColor(70, 70, 80));
        painter.drawRoundedRect(QRectF(2 * unit, 0.5 * unit, 12 * unit, 15 * unit), 2 * unit, 2 * unit);
        painter.setBrush(video ? QColor(0, 192, 192) : QColor(150, 90, 210));
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(3.5 * unit, 2 * unit, 9 * unit, 8 * unit));
        painter.setBrush(QColor(220, 220, 220));
        painter.drawEllipse(QPointF(8 * unit, 12.5 * unit), 1.5 * unit, 1.5 * unit);
        icon.addPixmap(picture);
    }
    return icon;
}
