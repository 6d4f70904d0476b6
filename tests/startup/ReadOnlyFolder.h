#pragma once

// The helper lives with the shared test support, as other test areas need it too.
#include "support/ReadOnlyFolder.h"
