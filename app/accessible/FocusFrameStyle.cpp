#include "app/accessible/FocusFrameStyle.h"

#include "app/accessible/Contrast.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

FocusFrameStyle::FocusFrameStyle() : QProxyStyle()
{
}

QColor FocusFrameStyle::frameColour(const QStyleOption& option, const QWidget* widget)
{
    const QPalette& palette = option.palette;
    const QPalette::ColorGroup group = option.state & State_Enabled ? QPalette::Active : QPalette::Disabled;
    // A push button's face is its button colour; an item's is the view's colour or, while
    // selected, the selection's, as the item view tells it; anything else lies on the window.
    QColor background = palette.color(group, QPalette::Window);
    QColor text = palette.color(group, QPalette::WindowText);
    if (qobject_cast<const QPushButton*>(widget)) {
        background = palette.color(group, QPalette::Button);
        text = palette.color(group, QPalette::ButtonText);
    }
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFocusRect*>(&option);
        frame && frame->backgroundColor.isValid()) {
        background = frame->backgroundColor;
        text = background == palette.color(group, QPalette::Highlight) ? palette.color(group, QPalette::HighlightedText)
                                                                         : palette.color(group, QPalette::Text);
    }
    return Contrast::markOn(text, background);
}

namespace {

void drawFrame(QPainter* painter, const QRect& rect, const QColor& colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(colour, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // The desktop's style may mark a focused push button by its outline alone, as it
    // marks the default button: the dotted frame inside tells the focus.
    if (element == CE_PushButton && option && (option->state & State_HasFocus))
        drawFrame(painter, subElementRect(SE_PushButtonFocusRect, option, widget), frameColour(*option, widget));
}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element != PE_FrameFocusRect || !option) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    drawFrame(painter, option->rect, frameColour(*option, widget));
}
