#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// A push button that shows only its picture, centred on its own background colour. The
// picture is drawn for the screen's pixel density, so it stays sharp when the window is
// scaled. A screen reader knows it by its accessible name (the word in the picture).
// Space, Return and Enter press it while it has the focus, which it shows.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    // Draws the picture at a device pixel ratio.
    using Drawing = QPixmap (*)(qreal devicePixelRatio);

    PictureButton(Drawing drawing, QWidget* parent);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);

    // The picture as it is drawn on a screen of that density.
    QPixmap picture(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Drawing m_drawing;
    mutable QPixmap m_picture;   // drawn last, at m_picture.devicePixelRatio()
    QColor m_backColor;
};
