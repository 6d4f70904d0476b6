#pragma once

#include <QLabel>

// A label that reports clicks. It is a control a user acts on, so it takes the keyboard
// focus too, shows it, and Space, Return and Enter click it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& text, QWidget* parent);

public slots:
    // What a click does; for the keyboard and for a screen reader's press action.
    void click() { emit Click(); }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
