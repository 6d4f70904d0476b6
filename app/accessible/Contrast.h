#pragma once

#include <QColor>

// Contrast of colours as the Web Content Accessibility Guidelines measure it: text needs
// 4.5:1 against its background, a focus frame or another mark 3:1.
namespace Contrast {

inline constexpr double forText = 4.5;
inline constexpr double forMarks = 3.0;

// The relative luminance of a colour, 0 (black) to 1 (white).
double luminance(const QColor& colour);
// From 1:1 (the same colour) to 21:1 (black on white), whichever is lighter.
double ratio(const QColor& a, const QColor& b);
// Black or white, whichever stands out more on that background.
QColor textOn(const QColor& background);
// The colour itself where it stands out enough on that background, else textOn().
QColor markOn(const QColor& wanted, const QColor& background, double least = forMarks);

} // namespace Contrast
