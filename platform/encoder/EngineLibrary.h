#pragma once

// Loading the encoder product: the engine library file of the prefix, opened once per
// process and kept, as a COM server stays loaded once created.

#include "moraengine/EngineApi.h"

#include <QString>

namespace wm::detail {

// hostPath: the host path of WMEncEng.dll; windowsPath: how the user knows it, for the
// error text. Throws PlatformError when the file is missing or is not this engine.
moraengine::Engine& loadEngine(const QString& hostPath, const QString& windowsPath);

} // namespace wm::detail
