#pragma once

#include <string>

namespace moraengine {

// Renames from to to unless an entry already has the name to: false then, with errno
// EEXIST, and nothing changes. The kernel's no-replace rename where the file system has
// it; a hard link and an unlink where it lacks that; on FAT, which has neither, a check
// just before the rename. Any other failure returns false with errno set.
bool renameUnlessTaken(const std::string& from, const std::string& to);

} // namespace moraengine
