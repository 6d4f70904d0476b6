/*
 * Turns colours into luminances by undoing the sRGB curve, compares two of them as a ratio, and
 * chooses black, white or a wanted colour by that ratio.
 */
#include "app/accessible/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double Contrast::luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double Contrast::ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Contrast::textOn(const QColor& background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ratio(black, background) >= ratio(white, background) ? black : white;
}

QColor Contrast::markOn(const QColor& wanted, const QColor& background, double least)
{
    // The fallback needs no second check against 3:1: black's and white's ratios multiply to 21,
    // so the better one is at least about 4.58.
    return ratio(wanted, background) >= least ? wanted : textOn(background);
}
