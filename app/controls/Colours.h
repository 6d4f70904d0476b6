#pragma once

#include <QColor>

class QWidget;

// The colours the window's handlers paint with.
namespace Colours {
inline const QColor RunButton(236, 233, 216);   // run buttons; folder buttons during a run
inline const QColor FolderButton(0, 192, 192);  // folder buttons at rest
inline const QColor Entry(192, 255, 255);       // file lists, read-outs, enabled entry boxes
QColor ButtonFace();                            // the system colour of disabled entry boxes
} // namespace Colours

// Background colour of a list, text box or entry box.
void setBackColor(QWidget* widget, const QColor& colour);
QColor BackColor(const QWidget* widget);
