#pragma once

#include <QColor>

class QWidget;

// The colours the window's handlers paint with.
namespace Colours {
inline const QColor RunButton(236, 233, 216);   // run buttons; folder buttons during a run
inline const QColor FolderButton(0, 192, 192);  // folder buttons at rest
inline const QColor Entry(192, 255, 255);       // file lists, read-outs, enabled entry boxes
QColor ButtonFace();                            // the system colour of disabled entry boxes
QColor textOn(const QColor& background);        // black or white, whichever reads better on it
} // namespace Colours

// Background colour of a list, text box or entry box, with a text colour that reads on it.
void setBackColor(QWidget* widget, const QColor& colour);
QColor BackColor(const QWidget* widget);
