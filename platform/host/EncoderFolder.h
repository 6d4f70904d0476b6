#pragma once

#include <QString>

// Where the encoder is installed below a drive's root, in the system's spelling. The
// window, the encoder binding and the prefix's layout all find the engine file and the
// profiles there.
inline const QString kEncoderFolderBelowRoot = QStringLiteral("Program Files\\Windows Media Components\\Encoder");

// The encoder's folder on a drive, closed by a backslash: "C" gives
// "C:\Program Files\Windows Media Components\Encoder\". An empty drive (an unrecognised
// Windows directory) gives a path that names no file.
inline QString encoderFolderOn(const QString& drive)
{
    return drive + QStringLiteral(":\\") + kEncoderFolderBelowRoot + QLatin1Char('\\');
}
