#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A Windows path taken apart: "C:\Video\..\Clips\a.vob" -> C, {"Clips", "a.vob"}.
// Both "\" and "/" separate; "." and ".." are folded away as Windows does.
struct WindowsPath {
    QChar letter;            // upper case
    QStringList components;
};

// Nothing for a path without a drive letter (relative paths, "\\server\share").
std::optional<WindowsPath> parseWindowsPath(const QString& path);

// The drive letter of a drive root or drive name: "E:\", "E:", "e:/" or "E". Nothing
// for anything longer, such as a folder path.
std::optional<QChar> driveLetterOfRoot(const QString& root);
