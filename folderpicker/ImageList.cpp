#include "folderpicker/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace {

constexpr int side = 16;

// The pictures are drawn in a 16 x 16 grid; scale gives the device pixels to each of its
// squares, so a large screen gets the picture drawn afresh at its size, not enlarged.
QPixmap canvas(qreal scale)
{
    QPixmap picture(qRound(side * scale), qRound(side * scale));
    picture.fill(Qt::transparent);
    return picture;
}

// The box of a drive as seen from the front, shared by the drive pictures.
void drawDriveBox(QPainter& painter, const QColor& body)
{
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(1.5, 5.5, 13, 7), 1.5, 1.5);
    painter.setPen(QPen(body.darker(160), 1));
    painter.drawLine(QPointF(3.5, 10.5), QPointF(9.5, 10.5));
}

QPixmap unknownDrive(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    drawDriveBox(painter, QColor(200, 200, 200));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 160));
    painter.drawText(QRect(9, 0, 7, 9), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

QPixmap fixedDrive(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    drawDriveBox(painter, QColor(190, 190, 185));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 200, 60));   // the busy light
    painter.drawEllipse(QRectF(11, 9, 2.5, 2.5));
    return picture;
}

QPixmap ramDrive(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    // A memory module: a green board with black chips and gold contacts.
    painter.setPen(QPen(QColor(20, 90, 30), 1));
    painter.setBrush(QColor(40, 150, 60));
    painter.drawRect(QRectF(0.5, 4.5, 15, 7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(25, 25, 25));
    for (int chip = 0; chip < 3; ++chip)
        painter.drawRect(QRectF(2 + chip * 4.5, 6, 3, 3));
    painter.setBrush(QColor(220, 180, 40));
    for (int pin = 0; pin < 7; ++pin)
        painter.drawRect(QRectF(1.5 + pin * 2, 10, 1, 1.5));
    return picture;
}

QPixmap removableDrive(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diskette: dark body, metal shutter, white label.
    painter.setPen(QPen(QColor(10, 10, 40), 1));
    painter.setBrush(QColor(40, 50, 120));
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 205));
    painter.drawRect(QRectF(4.5, 2, 7, 4.5));
    painter.setBrush(QColor(40, 50, 120));
    painter.drawRect(QRectF(9, 3, 1.5, 2.5));
    painter.setBrush(QColor(245, 245, 240));
    painter.drawRect(QRectF(3.5, 8.5, 9, 5.5));
    return picture;
}

QPixmap cdDrive(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shine(QPointF(6, 6), 9);
    shine.setColorAt(0, QColor(250, 250, 255));
    shine.setColorAt(0.6, QColor(190, 200, 225));
    shine.setColorAt(1, QColor(170, 150, 210));
    painter.setPen(QPen(QColor(110, 110, 130), 1));
    painter.setBrush(shine);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6, 6, 4, 4));
    return picture;
}

void drawFolderBack(QPainter& painter, const QColor& body)
{
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(body.darker(115));
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.closeSubpath();
    painter.drawPath(back);
}

QPixmap closedFolder(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor body(240, 200, 80);
    drawFolderBack(painter, body);
    painter.setBrush(body);
    painter.drawRect(QRectF(1.5, 6.5, 13, 7));
    return picture;
}

QPixmap openFolder(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor body(245, 210, 95);
    drawFolderBack(painter, body);
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(QColor(255, 255, 250));
    painter.drawRect(QRectF(3, 4.5, 9, 6));   // a sheet inside
    QPainterPath flap;   // the front, tipped forward
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13, 13.5);
    flap.closeSubpath();
    painter.setBrush(body);
    painter.drawPath(flap);
    return picture;
}

QPixmap remoteDrive(qreal scale)
{
    QPixmap picture = canvas(scale);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.translate(0, -3);
    drawDriveBox(painter, QColor(190, 190, 185));
    painter.restore();
    // The cable to the network beneath the drive.
    painter.setPen(QPen(QColor(40, 90, 170), 1.5));
    painter.drawLine(QPointF(8, 9.5), QPointF(8, 13.5));
    painter.drawLine(QPointF(2, 13.5), QPointF(14, 13.5));
    return picture;
}

} // namespace

ImageList::ImageList()
{
    using Drawing = QPixmap (*)(qreal);
    const std::pair<const char*, Drawing> drawings[] = {
        {"unknown", &unknownDrive}, {"fixed", &fixedDrive}, {"ram", &ramDrive},    {"remove", &removableDrive},
        {"cd", &cdDrive},           {"folder", &closedFolder}, {"open", &openFolder}, {"remote", &remoteDrive},
    };
    for (const auto& [key, draw] : drawings) {
        Entry entry{QString::fromLatin1(key), draw(1), {}};
        // 1.5 and 2 times and more: what screens scaled for large sizes ask of a 16-pixel icon.
        for (qreal scale : {1.5, 2.0, 3.0, 4.0})
            entry.larger.append(draw(scale));
        m_entries.append(entry);
    }
}

QStringList ImageList::keys() const
{
    QStringList result;
    for (const Entry& entry : m_entries)
        result.append(entry.key);
    return result;
}

QPixmap ImageList::picture(const QString& key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.key == key)
            return entry.picture;
    }
    return QPixmap();
}

QIcon ImageList::icon(const QString& key, const QString& selectedKey) const
{
    QIcon result;
    auto add = [&](const QString& pictureKey, QIcon::Mode mode) {
        for (const Entry& entry : m_entries) {
            if (entry.key != pictureKey)
                continue;
            result.addPixmap(entry.picture, mode);
            for (const QPixmap& larger : entry.larger)
                result.addPixmap(larger, mode);
        }
    };
    add(key, QIcon::Normal);
    if (!selectedKey.isEmpty())
        add(selectedKey, QIcon::Selected);
    return result;
}
