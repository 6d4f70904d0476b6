#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the five picture buttons and the program's icon, drawn here. A button's
// picture is measured in the window's pixels and drawn with devicePixelRatio device pixels
// to each, so that it is sharp on a screen of any density.
namespace ButtonPictures {
QPixmap input(qreal devicePixelRatio = 1.0);   // 74 x 20: a folder and the word input
QPixmap output(qreal devicePixelRatio = 1.0);  // 74 x 20: a folder and the word output
QPixmap reset(qreal devicePixelRatio = 1.0);   // 150 x 31: a blue arrow pointing left and the word reset
QPixmap encode(qreal devicePixelRatio = 1.0);  // 150 x 31: a green tick and the word encode
QPixmap stop(qreal devicePixelRatio = 1.0);    // 150 x 31: a red cross and the word stop
QIcon programIcon(bool video);
} // namespace ButtonPictures
