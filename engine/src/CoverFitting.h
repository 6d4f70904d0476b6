#pragma once

// A cover too large for the place where every reader of ASF files looks (an attribute of
// the extended content description holds at most 65,535 bytes) is made to fit there: the
// handheld's screen is 320x240, so the picture is scaled to at most 320 pixels on its
// longest side and coded as JPEG, at the best quality that fits. A cover that fits is
// kept byte for byte.

#include "CoverPicture.h"

namespace moraengine {

// Whether the cover's WM/Picture value fits the extended content description.
bool coverFitsTheHeader(const CoverPicture& cover);

// The cover itself when it fits; otherwise the fitted JPEG (same type and description),
// or the cover itself when it cannot be decoded or no fitted picture fits.
CoverPicture coverFittedToTheHeader(const CoverPicture& cover);

} // namespace moraengine
