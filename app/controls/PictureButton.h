#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// A push button that shows only its picture, centred on its own background colour.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(const QPixmap& picture, QWidget* parent);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QColor m_backColor;
};
