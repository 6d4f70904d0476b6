#pragma once

// The length of a file the caller has already opened (openMediaInput), so that one who
// inspects a file and then needs its length opens it once.

#include "MediaInput.h"
#include "moraengine/MediaLength.h"

namespace moraengine {

// As measureMediaLength(path); takes the context over (its read position may be anywhere).
MediaLength measureMediaLength(const std::string& path, InputContextPtr opened);

} // namespace moraengine
