#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the five picture buttons and the program's icon, drawn here.
namespace ButtonPictures {
QPixmap input();   // 74 x 20: a folder and the word input
QPixmap output();  // 74 x 20: a folder and the word output
QPixmap reset();   // 150 x 31: a blue arrow pointing left and the word reset
QPixmap encode();  // 150 x 31: a green tick and the word encode
QPixmap stop();    // 150 x 31: a red cross and the word stop
QIcon programIcon(bool video);
} // namespace ButtonPictures
