#pragma once

#include <QProxyStyle>

// The desktop's own style, with a focus frame that can be seen: a dotted line in the
// text colour of what it surrounds, standing out at least 3:1 from the background it is
// drawn on, wherever the toolkit draws a focus frame (check boxes, option buttons, push
// buttons, list and tree items). The desktop style's frame of a check box was a pale blue
// on grey (1.7:1); a focused push button beside a default one (the folder dialog's Cancel
// beside its OK) showed two frames alike. Set for the whole application, before its
// windows are made.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    FocusFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The colour of the focus frame over that option's background.
    static QColor frameColour(const QStyleOption& option, const QWidget* widget);
};
